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
    "Usage: tessarin [--user-data | --folder FOLDER]\n"
    "Keeps one ordered list of programs, shortcuts, files and web addresses and opens them.\n"
    "\n"
    "  --user-data      keep the list (shortcuts.json) and the setting (launcher_settings.json)\n"
    "                   in the per-user data folder, created when missing: on Linux\n"
    "                   $XDG_DATA_HOME/tessarin, by default ~/.local/share/tessarin; on\n"
    "                   Windows %LOCALAPPDATA%\\Tessarin. Without it they are in the current\n"
    "                   folder.\n"
    "  --folder FOLDER  keep them in FOLDER, which must exist (a start at log-in uses it)\n"
    "  -h, --help       print this help and end\n";

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--user-data" && result.folder.empty()) {
      result.use_user_data_folder = true;
    } else if (argument == "--folder" && !result.use_user_data_folder && result.folder.empty()) {
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        result.error = "--folder needs a folder";
        break;
      }
      result.folder = arguments[++i];
    } else if (argument == "--user-data" || argument == "--folder") {
      result.error = "give one of --user-data and --folder, once";
      break;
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
  std::filesystem::path folder = platform::path_from_utf8(command_line.folder);
  if (command_line.use_user_data_folder) {
    const platform::DataFolder data = platform::make_user_data_folder();
    if (data.folder.empty()) {
      std::fprintf(stderr, "tessarin: %s\n", data.error.c_str());
      show_start_failure(texts::kDataFolderUnusable, data.error);
      return 1;
    }
    folder = data.folder;
  }
  if (folder.empty()) return std::nullopt;
  // Both files are named relative to the working directory: changing it here moves them.
  std::error_code error;
  std::filesystem::current_path(folder, error);
  if (error) {
    const std::string reason = platform::path_to_utf8(folder) + ": " + error.message();
    std::fprintf(stderr, "tessarin: %s\n", reason.c_str());
    show_start_failure(texts::kDataFolderUnusable, reason);
    return 1;
  }
  return std::nullopt;
}

}  // namespace tessarin
