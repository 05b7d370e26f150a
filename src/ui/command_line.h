// The program's command line: where the two files live, and the help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessarin {

// What the arguments ask for.
struct CommandLine {
  bool use_user_data_folder = false;  // --user-data: the files live in the per-user data folder
  std::string folder;                 // --folder: the files live in this folder (UTF-8)
  bool show_help = false;             // -h, --help
  bool show_version = false;          // --version
  std::string error;                  // set for the first argument not understood
};

// Reads the arguments after the program's name. Without any, the two files stay in the current
// working directory.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// Acts on the command line before the window is built: prints the help or the version (exit
// code 0) or an error
// (exit code 2; 1 when the data folder cannot be made or entered, said in an error box too), or,
// for --user-data, creates the data
// folder when missing and makes it the working directory; for --folder, makes that folder the
// working directory. Answers the exit code when the
// program must end now, nothing when it goes on.
std::optional<int> apply_command_line(int argc, char** argv);

}  // namespace tessarin
