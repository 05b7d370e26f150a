// The program's command line: parsing, the help text, and the move into the data folder.
#include "ui/command_line.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/texts.h"
#include "platform/base/paths.h"
#include "platform/files/data_folder.h"
#include "ui/start_failure.h"

namespace tessarin {

const char* const kUsage =
    "Usage: tessarin [--user-data]\n"
    "Keeps one ordered list of programs, shortcuts, files and web addresses and opens them.\n"
    "\n"
    "  --user-data  keep the list (shortcuts.json) and the setting (launcher_settings.json)\n"
    "               in the per-user data folder, created when missing: on Linux\n"
    "               $XDG_DATA_HOME/tessarin, by default ~/.local/share/tessarin; on Windows\n"
    "               %LOCALAPPDATA%\\Tessarin. Without it they are in the current folder.\n"
    "  -h, --help   print this help and end\n";

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine result;
  for (const std::string& argument : arguments) {
    if (argument == "--user-data") {
      result.use_user_data_folder = true;
    } else if (argument == "-h" || argument == "--help") {
      result.show_help = true;
    } else {
      result.error = "unknown argument '" + argument + "'";
      break;
    }
  }
  return result;
}

std::optional<int> apply_command_line(int argc, char** argv) {
  const CommandLine command_line =
      parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!command_line.error.empty()) {
    std::fprintf(stderr, "tessarin: %s\nTry 'tessarin --help' for more information.\n",
                 command_line.error.c_str());
    return 2;
  }
  if (command_line.show_help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command_line.use_user_data_folder) {
    const platform::DataFolder data = platform::make_user_data_folder();
    if (data.folder.empty()) {
      std::fprintf(stderr, "tessarin: %s\n", data.error.c_str());
      show_start_failure(texts::kDataFolderUnusable, data.error);
      return 1;
    }
    // Both files are named relative to the working directory: changing it here moves them.
    std::error_code error;
    std::filesystem::current_path(data.folder, error);
    if (error) {
      const std::string reason = platform::path_to_utf8(data.folder) + ": " + error.message();
      std::fprintf(stderr, "tessarin: %s\n", reason.c_str());
      show_start_failure(texts::kDataFolderUnusable, reason);
      return 1;
    }
  }
  return std::nullopt;
}

}  // namespace tessarin
