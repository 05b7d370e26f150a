// Tests of the log-in entry on Linux: where it goes, how its Exec line quotes the program, and
// writing and removing it in a private configuration folder.
#include "platform/desktop/autostart_linux_for_tests.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/desktop/autostart.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;

TEST(AutostartLinuxTest, EntryFileFollowsTheConfigFolderRules) {
  struct Case {
    const char* xdg_config_home;
    const char* home;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"/srv/config", "/home/ada", "/srv/config/autostart/tessarin.desktop"},
      {nullptr, "/home/ada", "/home/ada/.config/autostart/tessarin.desktop"},
      {"", "/home/ada", "/home/ada/.config/autostart/tessarin.desktop"},
      {"config", "/home/ada", "/home/ada/.config/autostart/tessarin.desktop"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::autostart_entry_file(c.xdg_config_home, c.home), fs::path(c.expected))
        << (c.xdg_config_home ? c.xdg_config_home : "(unset)");
  }
}

// The Exec line's quoting: the argument rules inside double quotes, then the string value's own
// escaping of the backslash, and %% for a percent sign.
TEST(AutostartLinuxTest, ExecLineQuotesThePath) {
  struct Case {
    std::string path;
    std::string exec;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/tessarin", R"(Exec="/usr/bin/tessarin" --user-data)"},
      {"/opt/my apps/tessarin", R"(Exec="/opt/my apps/tessarin" --user-data)"},
      {"/opt/快捷/tessarin", R"(Exec="/opt/快捷/tessarin" --user-data)"},
      {R"(/opt/a"b/tessarin)", R"(Exec="/opt/a\\"b/tessarin" --user-data)"},
      {"/opt/$HOME/`x`/tessarin", R"(Exec="/opt/\\$HOME/\\`x\\`/tessarin" --user-data)"},
      {R"(/opt/back\slash/tessarin)", R"(Exec="/opt/back\\\\slash/tessarin" --user-data)"},
      {"/opt/100%/tessarin", R"(Exec="/opt/100%%/tessarin" --user-data)"},
  };
  for (const Case& c : cases) {
    const auto text = platform::autostart_entry_text(c.path);
    ASSERT_TRUE(text.has_value()) << c.path;
    EXPECT_NE(text->find("\n" + c.exec + "\n"), std::string::npos) << *text;
    EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0U);
  }
  EXPECT_FALSE(platform::autostart_entry_text("/opt/new\nline/tessarin").has_value());
}

class AutostartFolderTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path entry_ = folder_ / "autostart" / "tessarin.desktop";
  const EnvironmentValue config_home_{"XDG_CONFIG_HOME", folder_.path().c_str()};
};

TEST_F(AutostartFolderTest, WritesAndRemovesTheEntryOfThisProgram) {
  EXPECT_FALSE(platform::autostart_enabled());
  ASSERT_TRUE(platform::set_autostart(true).ok());  // makes the missing autostart folder
  EXPECT_TRUE(platform::autostart_enabled());
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_NE(read_bytes(entry_).find("Exec=\"" + self + "\" --user-data\n"), std::string::npos);
  // Writing again replaces the entry and leaves nothing else beside it.
  ASSERT_TRUE(platform::set_autostart(true).ok());
  EXPECT_EQ(std::distance(fs::directory_iterator(entry_.parent_path()), fs::directory_iterator()),
            1);
  ASSERT_TRUE(platform::set_autostart(false).ok());
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_FALSE(platform::autostart_enabled());
  EXPECT_TRUE(platform::set_autostart(false).ok());  // nothing to remove is no failure
}

TEST_F(AutostartFolderTest, AFileWhereTheFolderShouldBeIsAFailure) {
  { std::ofstream(folder_ / "autostart") << "x"; }
  const platform::Status result = platform::set_autostart(true);
  EXPECT_FALSE(result.ok());
  EXPECT_FALSE(result.reason.empty());
  EXPECT_FALSE(platform::autostart_enabled());
}

}  // namespace
}  // namespace tessarin
