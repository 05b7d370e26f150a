// Tests of reading the command line: which folder the files live in, help, wrong arguments.
#include "ui/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/texts.h"

namespace tessarin {
namespace {

// One row of the table: the arguments and the complete result expected. Flags and error are
// independent, so an option read before an unknown argument stays set while one after it is not
// applied: --help, -x, --user-data gives help, no user data folder and an error.
struct ArgumentCase {
  std::vector<std::string> arguments;
  bool use_user_data_folder;
  bool show_help;
  std::string error;
};

TEST(CommandLine, ReadsTheArguments) {
  const ArgumentCase cases[] = {
      {{}, false, false, ""},
      {{"--user-data"}, true, false, ""},
      {{"--user-data", "--user-data"}, true, false, ""},
      {{"--help"}, false, true, ""},
      {{"-h"}, false, true, ""},
      {{"--user-data", "--help"}, true, true, ""},
      {{"--version"}, false, false, ""},
      {{"--user-data=/tmp"}, false, false, "无法识别的参数“--user-data=/tmp”"},
      {{"--USER-DATA"}, false, false, "无法识别的参数“--USER-DATA”"},
      {{"shortcuts.json"}, false, false, "无法识别的参数“shortcuts.json”"},
      {{""}, false, false, "无法识别的参数“”"},
      // The first argument not understood is the one named, whatever follows it.
      {{"--help", "-x", "--user-data"}, false, true, "无法识别的参数“-x”"},
  };
  for (const ArgumentCase& c : cases) {
    std::string label;
    for (const std::string& argument : c.arguments) label += "[" + argument + "]";
    const CommandLine result = parse_command_line(c.arguments);
    EXPECT_EQ(result.use_user_data_folder, c.use_user_data_folder) << label;
    EXPECT_EQ(result.show_help, c.show_help) << label;
    EXPECT_EQ(result.show_version, c.arguments == std::vector<std::string>{"--version"}) << label;
    EXPECT_EQ(result.error, c.error) << label;
  }
}

TEST(CommandLine, TheHelpNamesEveryOption) {
  for (const char* option :
       {"--user-data", "--folder", "--help", "-h", "--version", "$XDG_DATA_HOME/tessarin"}) {
    EXPECT_NE(std::string(texts::kUsage).find(option), std::string::npos) << option;
  }
}

// --folder takes the next argument whatever it looks like (a folder may begin with a dash), and
// stands alone: with --user-data or a second --folder, which list to show is unclear.
TEST(CommandLine, ReadsTheFolderOption) {
  struct Case {
    std::vector<std::string> arguments;
    std::string folder;
    std::string error;
  };
  const Case cases[] = {
      {{"--folder", "/home/ada/列表"}, "/home/ada/列表", ""},
      {{"--folder", "--help"}, "--help", ""},
      {{"--folder", "C:\\Users\\ada\\my list"}, "C:\\Users\\ada\\my list", ""},
      {{"--folder"}, "", texts::kFolderArgumentMissing},
      {{"--folder", ""}, "", texts::kFolderArgumentMissing},
      {{"--folder", "/a", "--folder", "/b"}, "/a", texts::kListPlaceGivenTwice},
      {{"--user-data", "--folder", "/a"}, "", texts::kListPlaceGivenTwice},
      {{"--folder", "/a", "--user-data"}, "/a", texts::kListPlaceGivenTwice},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& argument : c.arguments) label += "[" + argument + "]";
    const CommandLine result = parse_command_line(c.arguments);
    EXPECT_EQ(result.folder, c.folder) << label;
    EXPECT_EQ(result.error, c.error) << label;
  }
}

}  // namespace
}  // namespace tessarin
