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

// Stops at the first argument it cannot accept, and options read before it keep their values
// beside the error, so a caller must look at error before anything else.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine result;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // An empty folder means that --folder was not given. Repeating --user-data is harmless, but
    // either option after --folder, or --folder after --user-data, falls through to the error
    // below.
    if (argument == "--user-data" && result.folder.empty()) {
      result.use_user_data_folder = true;
    } else if (argument == "--folder" && !result.use_user_data_folder && result.folder.empty()) {
      // An empty value is refused because it would look like no --folder at all.
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        result.error = texts::kFolderArgumentMissing;
        break;
      }
      // Steps past the value so that the loop does not read it as an option: "--folder --help"
      // names a folder called "--help".
      result.folder = arguments[++i];
    } else if (argument == "--user-data" || argument == "--folder") {
      result.error = texts::kListPlaceGivenTwice;
      break;
    } else if (argument == "-h" || argument == "--help") {
      result.show_help = true;
    } else if (argument == "--version") {
      result.show_version = true;
    } else {
      result.error = texts::unknown_argument(argument);
      break;
    }
  }
  return result;
}

std::optional<int> apply_command_line(int argc, char** argv) {
  // With argc 0 the range is empty instead of starting beyond its end.
  const CommandLine command_line =
      parse_command_line(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // Errors come first: "--help --bogus" prints the error and returns 2, not the help.
  if (!command_line.error.empty()) {
    std::fprintf(stderr, "tessarin：%s\n%s\n", command_line.error.c_str(), texts::kTryHelp);
    return 2;
  }
  if (command_line.show_help) {
    std::fputs(texts::kUsage, stdout);
    return 0;
  }
  if (command_line.show_version) {
    std::printf("Tessarin %s\n", TESSARIN_VERSION);
    return 0;
  }
  std::filesystem::path folder = platform::path_from_utf8(command_line.folder);
  if (command_line.use_user_data_folder) {
    const platform::DataFolder data = platform::make_user_data_folder();
    // An empty folder is how a failure is told here; where may be empty too, and then no path is
    // shown.
    if (data.folder.empty()) {
      std::fprintf(stderr, "tessarin: %s\n", data.error.c_str());
      show_start_failure(
          texts::kDataFolderUnusable,
          texts::folder_reason(
              data.where.empty() ? std::string() : platform::full_path_text(data.where),
              texts::reason_text(data.problem, data.error)));
      return 1;
    }
    folder = data.folder;
  }
  if (folder.empty()) return std::nullopt;
  // Both files are named relative to the working directory: changing it here moves them.
  std::error_code error;
  // The error_code overload reports a failure without throwing. A relative --folder is resolved
  // against the directory the program was started in.
  std::filesystem::current_path(folder, error);
  if (error) {
    std::fprintf(stderr, "tessarin: %s: %s\n", platform::path_to_utf8(folder).c_str(),
                 error.message().c_str());
    show_start_failure(
        texts::kDataFolderUnusable,
        texts::folder_reason(platform::full_path_text(folder),
                             texts::reason_text(platform::problem_of(error), error.message())));
    return 1;
  }
  return std::nullopt;
}

}  // namespace tessarin
