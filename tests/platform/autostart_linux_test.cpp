// Tests of the log-in entry on Linux: where it goes, how its Exec line quotes the program and the
// list's folder, that GLib takes it, which program it names, and writing and removing it in a
// private configuration folder.
#include "platform/desktop/autostart_linux_for_tests.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/gio_linux.h"
#include "platform/desktop/autostart.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

extern char** environ;

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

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
// escaping of the backslash, and %% for a percent sign in the list's folder.
TEST(AutostartLinuxTest, ExecLineQuotesBothPaths) {
  const platform::LoginList data{true, {}};
  struct Case {
    std::string path;
    platform::LoginList list;
    std::string exec;
  };
  const std::vector<Case> cases = {
      {"/usr/bin/tessarin", data, R"(Exec="/usr/bin/tessarin" --user-data)"},
      {"/opt/my apps/tessarin", data, R"(Exec="/opt/my apps/tessarin" --user-data)"},
      {"/opt/快捷/tessarin", data, R"(Exec="/opt/快捷/tessarin" --user-data)"},
      {R"(/opt/a"b/tessarin)", data, R"(Exec="/opt/a\\"b/tessarin" --user-data)"},
      {"/opt/$HOME/`x`/tessarin", data, R"(Exec="/opt/\\$HOME/\\`x\\`/tessarin" --user-data)"},
      {R"(/opt/back\slash/tessarin)", data, R"(Exec="/opt/back\\\\slash/tessarin" --user-data)"},
      {"/usr/bin/tessarin",
       {false, "/home/ada/my list"},
       R"(Exec="/usr/bin/tessarin" --folder "/home/ada/my list")"},
      {"/usr/bin/tessarin",
       {false, "/home/ada/100% \"$x\""},
       R"(Exec="/usr/bin/tessarin" --folder "/home/ada/100%% \\"\\$x\\"")"},
  };
  for (const Case& c : cases) {
    const auto text = platform::autostart_entry_text(c.path, c.list);
    ASSERT_TRUE(text.has_value()) << c.path;
    EXPECT_NE(text->find("\n" + c.exec + "\n"), std::string::npos) << *text;
    EXPECT_EQ(text->rfind("[Desktop Entry]\n", 0), 0U);
  }
}

// GLib finds the program by the Exec line's first word before it expands %%, so a program path
// with % never starts; a control character cannot stand in the line at all.
TEST(AutostartLinuxTest, AProgramPathALogInStartCannotTakeIsNamedByItsCharacter) {
  const platform::LoginList data{true, {}};
  struct Case {
    std::string path;
    std::string character;
  };
  const std::vector<Case> cases = {
      {"/opt/100%/tessarin", "%"},
      {"/opt/new\nline/tessarin", "U+000A"},
      {"/opt/tab\there%/tessarin", "U+0009"},
      {"/opt/fine/tessarin", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::unstartable_character(c.path), c.character) << c.path;
    EXPECT_EQ(platform::autostart_entry_text(c.path, data).has_value(), c.character.empty());
  }
  EXPECT_FALSE(platform::autostart_entry_text("/usr/bin/tessarin", {false, "/a\nb"}).has_value());
  // No folder (the working folder was removed): nothing that would start the right list.
  EXPECT_FALSE(platform::autostart_entry_text("/usr/bin/tessarin", {false, {}}).has_value());
}

// GLib itself takes the entry for programs and folders with awkward names.
TEST(AutostartLinuxTest, GLibLoadsTheEntry) {
  const auto& gio = platform::gio::library();
  if (gio.functions == nullptr) GTEST_SKIP() << gio.failure.reason;
  TempFolder temp;
  for (const std::string name :
       {"plain", "my apps", "快捷", "a\"b", "$HOME `x`", "back\\slash", "single'quote"}) {
    const fs::path program = temp / name / "tessarin";
    fs::create_directories(program.parent_path());
    write_bytes(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    for (const platform::LoginList& list :
         {platform::LoginList{true, {}}, platform::LoginList{false, temp / name / "100% list"}}) {
      const auto text = platform::autostart_entry_text(program.string(), list);
      ASSERT_TRUE(text.has_value()) << name;
      const fs::path entry = temp / "tessarin.desktop";
      write_bytes(entry, *text);
      GDesktopAppInfo* info = gio.functions->desktop_app_info_new_from_filename(entry.c_str());
      EXPECT_NE(info, nullptr) << *text;
      if (info != nullptr) gio.functions->object_unref(info);
    }
  }
}

// The command 设置 names for a desktop's own shortcut: a shell (whose double quotes desktops'
// command fields follow) reads back this very program and the list's folder, whatever their
// names; no folder gives no command.
TEST(AutostartLinuxTest, TheStartCommandGivesBackTheProgramAndTheList) {
  TempFolder temp;
  const std::string program = platform::program_behind("/proc/self/exe").path;
  ASSERT_FALSE(program.empty());
  const fs::path script = temp / "words.sh";
  const auto words_of = [&](const std::string& command) {
    write_bytes(script, "printf '%s\\0' " + command + "\n");
    std::string words;
    FILE* shell = popen(("/bin/sh " + script.string()).c_str(), "r");
    if (shell == nullptr) return words;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, shell)) > 0;)
      words.append(buffer, got);
    pclose(shell);
    return words;
  };
  using namespace std::string_literals;
  EXPECT_EQ(words_of(platform::start_command({true, {}})), program + "\0--user-data\0"s);
  for (const std::string name : {"plain", "my list", "快捷 列表", "a\"b", "$HOME `x`",
                                 "back\\slash", "single'quote", "100% *"}) {
    const fs::path folder = temp / name;
    EXPECT_EQ(words_of(platform::start_command({false, folder})),
              program + "\0--folder\0"s + folder.string() + "\0"s)
        << platform::start_command({false, folder});
  }
  EXPECT_EQ(platform::start_command({false, {}}), "");
}

// The program behind a process's /proc link: the running file where it is now, and refused when
// the name no longer leads to it.
TEST(AutostartLinuxTest, TheRunningProgramIsTheFileThatRunsWhereItIsNow) {
  TempFolder temp;
  struct Case {
    const char* what;
    std::function<void(const fs::path& program)> change;
    platform::AutostartRefusal refusal;
    std::string path;  // relative to temp
  };
  const std::vector<Case> cases = {
      {"unchanged", [](const fs::path&) {}, platform::AutostartRefusal::none, "bin/sleep"},
      {"moved", [&](const fs::path& p) { fs::rename(p, temp / "bin" / "moved"); },
       platform::AutostartRefusal::none, "bin/moved"},
      {"deleted", [](const fs::path& p) { fs::remove(p); },
       platform::AutostartRefusal::program_gone, "bin/sleep"},
      {"replaced by an upgrade",
       [&](const fs::path& p) {
         fs::copy_file("/bin/sleep", temp / "new");
         fs::rename(temp / "new", p);
       },
       platform::AutostartRefusal::program_gone, "bin/sleep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(temp / "bin");
    fs::create_directory(temp / "bin");
    const fs::path program = temp / "bin" / "sleep";
    fs::copy_file("/bin/sleep", program);
    const std::string program_text = program.string();
    char* const argv[] = {const_cast<char*>(program_text.c_str()), const_cast<char*>("30"),
                          nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    const fs::path link = "/proc/" + std::to_string(pid) + "/exe";
    // The child runs the copy once its /proc link names it.
    for (int i = 0; i < 500 && fs::read_symlink(link).string() != program_text; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    c.change(program);
    const platform::RunningProgram found = platform::program_behind(link);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(found.refusal, c.refusal);
    EXPECT_EQ(found.path, (temp / c.path).string());
  }
}

class AutostartFolderTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path entry_ = folder_ / "autostart" / "tessarin.desktop";
  const EnvironmentValue config_home_{"XDG_CONFIG_HOME", folder_.path().c_str()};
  const platform::LoginList here_{false, folder_ / "list"};
};

TEST_F(AutostartFolderTest, WritesAndRemovesTheEntryOfThisProgramAndThisList) {
  EXPECT_FALSE(platform::autostart_enabled(here_));
  // Makes the missing autostart folder.
  ASSERT_TRUE(platform::set_autostart(true, here_).status.ok());
  EXPECT_TRUE(platform::autostart_enabled(here_));
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  EXPECT_NE(
      read_bytes(entry_).find("Exec=\"" + self + "\" --folder \"" + here_.folder.string() + "\"\n"),
      std::string::npos);
  // The tick shows what the entry starts: not another list, nor the data folder's.
  EXPECT_FALSE(platform::autostart_enabled({false, folder_ / "other"}));
  EXPECT_FALSE(platform::autostart_enabled({true, {}}));
  // Writing again replaces the entry and leaves nothing else beside it.
  ASSERT_TRUE(platform::set_autostart(true, {true, {}}).status.ok());
  EXPECT_TRUE(platform::autostart_enabled({true, {}}));
  EXPECT_FALSE(platform::autostart_enabled(here_));
  EXPECT_NE(read_bytes(entry_).find("Exec=\"" + self + "\" --user-data\n"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(entry_.parent_path()), fs::directory_iterator()),
            1);
  ASSERT_TRUE(platform::set_autostart(false, here_).status.ok());
  EXPECT_FALSE(fs::exists(entry_));
  EXPECT_FALSE(platform::autostart_enabled(here_));
  EXPECT_TRUE(
      platform::set_autostart(false, here_).status.ok());  // nothing to remove is no failure
}

TEST_F(AutostartFolderTest, AnEntryOfAnotherProgramIsNotShownAsOn) {
  fs::create_directories(entry_.parent_path());
  const auto other = platform::autostart_entry_text("/opt/old place/tessarin", here_);
  ASSERT_TRUE(other.has_value());
  write_bytes(entry_, *other);
  EXPECT_FALSE(platform::autostart_enabled(here_));
}

TEST_F(AutostartFolderTest, AFileWhereTheFolderShouldBeIsAFailure) {
  { std::ofstream(folder_ / "autostart") << "x"; }
  const platform::AutostartChange result = platform::set_autostart(true, here_);
  EXPECT_FALSE(result.status.ok());
  EXPECT_FALSE(result.status.reason.empty());
  EXPECT_FALSE(platform::autostart_enabled(here_));
}

}  // namespace
}  // namespace tessarin
