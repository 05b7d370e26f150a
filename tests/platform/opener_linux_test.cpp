// The Linux opener against real files: programs really run and leave marker files, and the
// default applications are a recording handler installed in a private XDG tree, so no real
// browser or viewer is ever started.

#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/open/opener.h"
#include "support/environment_value_linux.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The launched program runs on its own; wait for what it leaves behind.
std::optional<std::string> wait_for_file(const fs::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(path)) return read_file(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// Single-quoted for /bin/sh; test folders come from mkdtemp, but stay safe anyway.
std::string sh_quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A script that writes its parent's process id to `marker`, atomically.
std::string marker_script(const fs::path& marker) {
  const std::string tmp = sh_quote(marker.string() + ".tmp");
  return "#!/bin/sh\nprintf '%s' \"$PPID\" > " + tmp + " && mv " + tmp + " " +
         sh_quote(marker.string()) + "\n";
}

// Whether every ended child of this process has been collected within a few seconds.
bool no_zombie_children_remain() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const std::string self = std::to_string(getpid());
  for (;;) {
    bool zombie = false;
    for (const auto& entry : fs::directory_iterator("/proc")) {
      std::ifstream stat_file(entry.path() / "stat");
      std::string stat;
      if (!std::getline(stat_file, stat)) continue;
      // After the command name in parentheses: the state, then the parent's process id.
      std::istringstream after(stat.substr(stat.rfind(')') + 1));
      std::string state, parent;
      after >> state >> parent;
      zombie = zombie || (state == "Z" && parent == self);
    }
    if (!zombie) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "tessarin-opener-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Default applications for this process: a private XDG tree whose only applications record
// their arguments in a log, beside the system's MIME database. Set before the first test, so
// GIO reads nothing else.
class DefaultAppsSandbox : public ::testing::Environment {
 public:
  static inline fs::path root;
  static fs::path log() { return root / "handled"; }
  // The process id and the session of the last default application started, on one line.
  static fs::path session_log() { return root / "handled-session"; }

  void SetUp() override {
    root = make_temp_dir();
    const fs::path apps = root / "data" / "applications";
    fs::create_directories(apps);
    fs::create_directories(root / "config");
    // What a file is comes from the system's shared MIME database, as on a desktop.
    fs::create_directory_symlink("/usr/share/mime", root / "data" / "mime");
    const std::string tmp = sh_quote(log().string() + ".tmp");
    const std::string session_tmp = sh_quote(session_log().string() + ".tmp");
    write_file(root / "handler.sh",
               "#!/bin/sh\necho \"$$ $(cut -d' ' -f6 /proc/$$/stat)\" > " + session_tmp +
                   " && mv " + session_tmp + " " + sh_quote(session_log().string()) +
                   "\nprintf '%s\\n' \"$@\" > " + tmp + " && mv " + tmp + " " +
                   sh_quote(log().string()) + "\n",
               fs::perms::owner_all);
    const std::string exec = (root / "handler.sh").string();
    write_file(apps / "tessarin-test-files.desktop",
               "[Desktop Entry]\nType=Application\nName=Files\nExec=" + exec +
                   " %f\nMimeType=text/plain;inode/directory;\n",
               fs::perms::owner_read | fs::perms::owner_write);
    write_file(apps / "tessarin-test-web.desktop",
               "[Desktop Entry]\nType=Application\nName=Web\nExec=" + exec +
                   " %u\nMimeType=x-scheme-handler/tessarintest;\n",
               fs::perms::owner_read | fs::perms::owner_write);
    write_file(root / "config" / "mimeapps.list",
               "[Default Applications]\n"
               "text/plain=tessarin-test-files.desktop\n"
               "inode/directory=tessarin-test-files.desktop\n"
               "x-scheme-handler/tessarintest=tessarin-test-web.desktop\n",
               fs::perms::owner_read | fs::perms::owner_write);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "config").c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};

[[maybe_unused]] ::testing::Environment* const sandbox =
    ::testing::AddGlobalTestEnvironment(new DefaultAppsSandbox);

// Each test works in a fresh folder that is also the working directory, so relative targets and
// anything a shell might wrongly create land there.
class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = make_temp_dir();
    old_cwd_ = fs::current_path();
    fs::current_path(dir_);
    fs::remove(DefaultAppsSandbox::log());
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // What the recording default application was given, one argument a line.
  static std::optional<std::string> handled() { return wait_for_file(DefaultAppsSandbox::log()); }

  std::unique_ptr<platform::Opener> opener_ = platform::make_system_opener();
  fs::path dir_;
  fs::path old_cwd_;
};

TEST_F(OpenerTest, MissingTargetsAreNotFound) {
  write_file(dir_ / "plain.txt", "x", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");
  const std::vector<std::string> targets = {
      (dir_ / "missing.exe").string(),
      (dir_ / "no-folder" / "file.sh").string(),
      (dir_ / "plain.txt" / "under-a-file").string(),  // ENOTDIR
      (dir_ / "dangling").string(),
      (dir_ / "missing.desktop").string(),
      (dir_ / "missing.url").string(),
      "relative-missing.txt",
      "-missing",
      "",
      std::string("plain.txt\0hidden", 16),  // would name plain.txt if cut at the NUL
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    const platform::Status result = opener_->open_target(target);
    EXPECT_EQ(result.code, platform::Status::Code::not_found);
  }
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
}

// A relative target names nothing once the working folder is gone; it must not be looked up
// from the root folder instead ("tmp" would then open /tmp).
TEST_F(OpenerTest, RelativeTargetsInARemovedWorkingFolderAreNotFound) {
  const fs::path gone = dir_ / "gone";
  fs::create_directory(gone);
  fs::current_path(gone);
  fs::remove(gone);
  for (const char* target : {"tmp", "./tmp", "missing.txt"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(opener_->open_target(target).code, platform::Status::Code::not_found);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
}

TEST_F(OpenerTest, StartsExecutableDetachedFromTheLauncher) {
  const fs::path marker = dir_ / "ran";
  const std::string tmp = sh_quote(marker.string() + ".tmp");
  // Records its process id, its session, its standard input and its open descriptors.
  write_file(dir_ / "prog.sh",
             "#!/bin/sh\n{ echo \"$$\"; cut -d' ' -f6 /proc/$$/stat; readlink /proc/$$/fd/0; "
             "ls /proc/$$/fd; } > " +
                 tmp + " && mv " + tmp + " " + sh_quote(marker.string()) + "\n",
             fs::perms::owner_all);
  // A descriptor of the launcher's without close-on-exec, as an inherited socket could be.
  const int leaked = dup2(STDERR_FILENO, 57);
  ASSERT_EQ(leaked, 57);

  // The launcher's own standard input is not handed on.
  write_file(dir_ / "input", "", fs::perms::owner_read | fs::perms::owner_write);
  const int saved_input = dup(STDIN_FILENO);
  FILE* input_file = freopen((dir_ / "input").c_str(), "r", stdin);
  ASSERT_NE(input_file, nullptr);

  const platform::Status result = opener_->open_target((dir_ / "prog.sh").string());
  dup2(saved_input, STDIN_FILENO);
  close(saved_input);
  close(leaked);
  ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
  const auto record = wait_for_file(marker);
  ASSERT_TRUE(record.has_value()) << "the program did not run";
  std::istringstream lines(*record);
  std::string pid, session, input, fd;
  std::getline(lines, pid);
  std::getline(lines, session);
  std::getline(lines, input);
  // A session of its own: closing the launcher's terminal or its process group's signals do not
  // reach the program.
  EXPECT_EQ(session, pid);
  EXPECT_NE(session, std::to_string(getsid(0)));
  EXPECT_EQ(input, "/dev/null");
  while (std::getline(lines, fd)) EXPECT_NE(fd, "57");

  // Once the program has ended it is collected: no zombie stays behind.
  const fs::path proc = fs::path("/proc") / pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (fs::exists(proc) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(fs::exists(proc)) << "the ended program was not reaped";
}

TEST_F(OpenerTest, TargetNamesAreNeitherOptionsNorShellText) {
  const std::vector<std::string> names = {
      "-x.sh",
      "--help",
      "a b  c.sh",
      "it's \"quoted\".sh",
      "$(touch injected1).sh",
      "x; touch injected2 &.sh",
      "`touch injected3`|cat>injected4.sh",
      "new\nline*.sh",
      "名字 ünï.sh",
  };
  int run = 0;
  for (const auto& name : names) {
    for (const std::string& target : {name, "./" + name, (dir_ / name).string()}) {
      SCOPED_TRACE(target);
      const fs::path marker = dir_ / ("ran" + std::to_string(run++));
      write_file(dir_ / name, marker_script(marker), fs::perms::owner_all);
      const platform::Status result = opener_->open_target(target);
      ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
      ASSERT_TRUE(wait_for_file(marker).has_value()) << "the file itself did not run";
    }
  }
  for (const char* injected : {"injected1", "injected2", "injected3", "injected4"}) {
    EXPECT_FALSE(fs::exists(dir_ / injected)) << injected;
  }
}

// What an executable file is decides how it opens: the kernel runs programs and "#!" files, a
// shell script without "#!" goes to /bin/sh, and anything else opens in its default application
// (text here) instead of being run as commands. Each program runs in the folder of the path as
// given, a link's own folder and not its target's.
TEST_F(OpenerTest, ExecutableFilesOpenByWhatTheyAre) {
  const fs::path marker = dir_ / "ran";
  const std::string records_folder = "pwd -P > " + sh_quote(marker.string() + ".tmp") + " && mv " +
                                     sh_quote(marker.string() + ".tmp") + " " +
                                     sh_quote(marker.string()) + "\n";
  fs::create_directories(dir_ / "own folder" / "sub");
  fs::create_directories(dir_ / "links");
  struct Case {
    const char* what;
    std::string file;  // created in "own folder" with the execute bits
    std::string text;
    std::string target;   // what is opened ("" = the file's absolute path)
    std::string ran_in;   // the folder the program ran in; "" = it must not run
    bool to_default_app;  // the file went to the default application instead
  };
  const std::string own = fs::canonical(dir_ / "own folder").string();
  const std::vector<Case> cases = {
      {"a #! script", "with-shebang", "#!/bin/sh\n" + records_folder, "", own, false},
      {"a .sh script without #!", "plain.sh", records_folder, "", own, false},
      {"a .SH script without #!", "PLAIN.SH", records_folder, "", own, false},
      // No "#!", but the MIME database's shell script magic ("/bin/sh" near the start).
      {"a shell script by content", "setup", "# /bin/sh\n" + records_folder, "", own, false},
      {"relative to the working folder", "rel.sh", records_folder, "own folder/rel.sh", own, false},
      {"through a link in another folder", "linked.sh", records_folder, "links/linked", "", false},
      {"a #! program through a link", "linked-program", "#!/bin/sh\n" + records_folder,
       "links/program", "", false},
      {"text without #!", "notes", "touch " + sh_quote(marker.string()) + "\n", "", "", true},
      {"a document on a file system that marks every file executable", "letter.txt",
       "Dear reader,\n", "", "", true},
  };
  fs::create_symlink(dir_ / "own folder" / "linked.sh", dir_ / "links" / "linked");
  fs::create_symlink("../own folder/linked-program", dir_ / "links" / "program");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(marker);
    fs::remove(DefaultAppsSandbox::log());
    const fs::path file = dir_ / "own folder" / c.file;
    write_file(file, c.text, fs::perms::owner_all | fs::perms::group_exec);
    const std::string target = c.target.empty() ? file.string() : c.target;
    const platform::Status result = opener_->open_target(target);
    ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
    if (c.to_default_app) {
      EXPECT_EQ(handled(), file.string() + "\n");
    } else {
      const std::string expected_folder =
          c.ran_in.empty() ? fs::canonical(dir_ / "links").string() : c.ran_in;
      EXPECT_EQ(wait_for_file(marker), expected_folder + "\n");
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(marker)) << "text was run as commands";
}

// A program finds its working folder named in PWD too, as a shell that changed into it would
// name it: through the links of the path as listed, not the launcher's own folder.
TEST_F(OpenerTest, ProgramsFindTheirFolderInPwd) {
  fs::create_directories(dir_ / "own folder");
  fs::create_directories(dir_ / "links");
  const fs::path marker = dir_ / "ran";
  const std::string tmp = sh_quote(marker.string() + ".tmp");
  // Every PWD in the environment the program was started with.
  write_file(dir_ / "own folder" / "prog",
             "#!/bin/sh\ntr '\\0' '\\n' < /proc/$$/environ | grep '^PWD=' > " + tmp + "; mv " +
                 tmp + " " + sh_quote(marker.string()) + "\n",
             fs::perms::owner_all);
  fs::create_symlink(dir_ / "own folder" / "prog", dir_ / "links" / "prog");
  // The launcher's own PWD names its working folder, which is not the program's.
  const EnvironmentValue pwd("PWD", dir_.c_str());
  const std::string real = fs::canonical(dir_ / "own folder").string();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {(dir_ / "own folder" / "prog").string(), (dir_ / "own folder").string()},
      {(dir_ / "links" / "prog").string(), (dir_ / "links").string()},
      {"./own folder/./prog", (dir_ / "own folder").string()},
      {dir_.string() + "//own folder//prog", (dir_ / "own folder").string()},
      {"links/../own folder/prog", real},
  };
  for (const auto& [target, folder] : cases) {
    SCOPED_TRACE(target);
    fs::remove(marker);
    const platform::Status result = opener_->open_target(target);
    ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
    EXPECT_EQ(wait_for_file(marker), "PWD=" + folder + "\n");
  }
}

TEST_F(OpenerTest, ProgramsThatCannotStartFailWithTheSystemsReason) {
  // The file exists even though its interpreter does not: a failure, never "not found".
  write_file(dir_ / "bad-interpreter.sh", "#!/nonexistent/interpreter\n", fs::perms::owner_all);
  platform::Status result = opener_->open_target((dir_ / "bad-interpreter.sh").string());
  EXPECT_EQ(result.code, platform::Status::Code::failed);
  EXPECT_EQ(result.problem, platform::Problem::interpreter_missing);
  EXPECT_EQ(result.reason, strerror(ENOENT));

  // An ELF header that the kernel cannot load: the system's own reason.
  write_file(dir_ / "broken-program",
             std::string("\x7f"
                         "ELF\x02\x01\x01\0",
                         8),
             fs::perms::owner_all);
  result = opener_->open_target((dir_ / "broken-program").string());
  EXPECT_EQ(result.code, platform::Status::Code::failed);
  EXPECT_EQ(result.reason, strerror(ENOEXEC));

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
}

TEST_F(OpenerTest, OtherFilesAndFoldersGoToTheDefaultApplication) {
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  write_file(dir_ / "notes.txt", "some text\n", rw);
  write_file(dir_ / "-a b $(touch injected);'q'.txt", "some text\n", rw);
  fs::create_directory(dir_ / "folder");  // executable bits, yet never run as a program

  const std::vector<std::pair<std::string, fs::path>> cases = {
      {(dir_ / "notes.txt").string(), dir_ / "notes.txt"},
      {"notes.txt", dir_ / "notes.txt"},
      {"-a b $(touch injected);'q'.txt", dir_ / "-a b $(touch injected);'q'.txt"},
      {(dir_ / "folder").string(), dir_ / "folder"},
  };
  for (const auto& [target, expected] : cases) {
    SCOPED_TRACE(target);
    fs::remove(DefaultAppsSandbox::log());
    const platform::Status result = opener_->open_target(target);
    ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
    EXPECT_EQ(handled(), expected.string() + "\n");
  }
  EXPECT_FALSE(fs::exists(dir_ / "injected"));
}

TEST_F(OpenerTest, FileWithoutAnyHandlerFailsWithAReason) {
  // Nothing handles unknown binary data here: the open fails, but the file is there.
  write_file(dir_ / "data.bin", std::string("\x7f\x01\x02\x03\xff\xfe\x00", 7),
             fs::perms::owner_read | fs::perms::owner_write);
  const platform::Status result = opener_->open_target((dir_ / "data.bin").string());
  EXPECT_EQ(result.code, platform::Status::Code::failed);
  EXPECT_FALSE(result.reason.empty());
}

TEST_F(OpenerTest, DesktopEntriesStartTheirApplicationOrFollowTheirLink) {
  const fs::path marker = dir_ / "ran";
  const fs::path app_script = dir_ / "app.sh";
  write_file(app_script, marker_script(marker), fs::perms::owner_all);
  const std::string app_entry =
      "[Desktop Entry]\nType=Application\nName=App\nExec=" + app_script.string() + "\n";
  // Outside the menus' folders an entry runs once it is executable; it is still read, not run
  // as a program.
  write_file(dir_ / "app.desktop", app_entry, fs::perms::owner_all);
  write_file(dir_ / "-App.DESKTOP", app_entry, fs::perms::owner_all);
  for (const char* target : {"app.desktop", "-App.DESKTOP"}) {
    SCOPED_TRACE(target);
    fs::remove(marker);
    const platform::Status result = opener_->open_target(target);
    ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
    EXPECT_TRUE(wait_for_file(marker).has_value());
  }
  // The applications have ended: none is left behind as a zombie.
  EXPECT_TRUE(no_zombie_children_remain());

  write_file(dir_ / "link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=tessarintest:abc\n",
             fs::perms::owner_read | fs::perms::owner_write);
  const platform::Status link = opener_->open_target("link.desktop");
  ASSERT_EQ(link.code, platform::Status::Code::ok) << link.reason;
  EXPECT_EQ(handled(), "tessarintest:abc\n");
}

// Every program started through GIO runs in a session of its own, as a program started directly
// does: Ctrl-C in the launcher's terminal (a signal to its process group) must not end it too.
TEST_F(OpenerTest, ApplicationsStartedThroughGioRunInASessionOfTheirOwn) {
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const std::string handler = (DefaultAppsSandbox::root / "handler.sh").string();
  write_file(dir_ / "app.desktop",
             "[Desktop Entry]\nType=Application\nName=A\nExec=" + handler + " started\n",
             fs::perms::owner_all);
  write_file(dir_ / "link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=tessarintest:link\n",
             rw);
  write_file(dir_ / "site.url", "[InternetShortcut]\r\nURL=tessarintest:shortcut\r\n", rw);
  write_file(dir_ / "notes.txt", "some text\n", rw);
  struct Case {
    const char* what;
    std::string target;  // "" = the web address below
    std::string handled;
  };
  const std::vector<Case> cases = {
      {"a desktop entry's application", "app.desktop", "started\n"},
      {"a desktop entry's link", "link.desktop", "tessarintest:link\n"},
      {"an internet shortcut's address", "site.url", "tessarintest:shortcut\n"},
      {"a document's default application", "notes.txt", (dir_ / "notes.txt").string() + "\n"},
      {"a web address", "", "tessarintest:web\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(DefaultAppsSandbox::log());
    fs::remove(DefaultAppsSandbox::session_log());
    if (c.target.empty()) {
      ASSERT_TRUE(opener_->open_web_address("tessarintest:web").ok());
    } else {
      const platform::Status result = opener_->open_target(c.target);
      ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
    }
    ASSERT_EQ(handled(), c.handled);
    std::istringstream record(read_file(DefaultAppsSandbox::session_log()));
    std::string pid, session;
    record >> pid >> session;
    EXPECT_EQ(session, pid);
    EXPECT_NE(session, std::to_string(getsid(0)));
  }
  EXPECT_TRUE(no_zombie_children_remain());
}

TEST_F(OpenerTest, BrokenDesktopEntriesFailWithAReason) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"garbage.desktop", "this is not a key file\n"},
      {"no-program.desktop",
       "[Desktop Entry]\nType=Application\nName=X\nExec=/nonexistent/program\n"},
      {"not-an-app.desktop", "[Desktop Entry]\nType=Directory\nName=X\n"},
      {"empty-link.desktop", "[Desktop Entry]\nType=Link\nName=X\n"},
      {"dead-link.desktop",
       "[Desktop Entry]\nType=Link\nName=X\nURL=file:///nonexistent/tessarin\n"},
  };
  for (const auto& [name, text] : entries) {
    SCOPED_TRACE(name);
    // Executable, so that what fails is the entry itself.
    write_file(dir_ / name, text, fs::perms::owner_all);
    const platform::Status result = opener_->open_target(name);
    EXPECT_EQ(result.code, platform::Status::Code::failed);
    EXPECT_FALSE(result.reason.empty());
  }
}

// Outside the folders the menus read, an entry that anyone could have sent runs only once the
// user has made it executable (in a GNOME session also marked trusted, which nothing here can
// mark); inside them it is installed and runs as it is. A refusal gives the name the entry calls
// itself and the command it would have run.
TEST_F(OpenerTest, DesktopEntriesRunFromOutsideTheMenusOnlyWhenAllowed) {
  const fs::path data = DefaultAppsSandbox::root / "data";
  const fs::path apps = data / "applications";
  const fs::path system = dir_ / "system";
  // A second data folder, and a relative one that must count for nothing.
  const std::string data_dirs_value = data.string() + ":relative:" + system.string() + "/";
  const EnvironmentValue data_dirs("XDG_DATA_DIRS", data_dirs_value.c_str());
  const EnvironmentValue desktop("XDG_CURRENT_DESKTOP", "");
  fs::create_directories(apps / "sub");
  fs::create_directories(data / "applications-other");
  fs::create_directories(system / "applications");
  fs::create_directories(dir_ / "relative" / "applications");
  // Writes the marker ran-N beside itself, N being its argument.
  write_file(dir_ / "record.sh",
             "#!/bin/sh\ncd \"$(dirname \"$0\")\" && : > \"ran-$1.tmp\" && mv \"ran-$1.tmp\" "
             "\"ran-$1\"\n",
             fs::perms::owner_all);
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const fs::perms rwx = fs::perms::owner_all;
  struct Case {
    const char* what;
    fs::path entry;
    fs::perms mode;
    const char* session;  // XDG_CURRENT_DESKTOP
    fs::path opened;      // "" = the entry itself; else this path to it
    bool link;            // opened is a link to the entry, made here
    bool runs;
  };
  const std::vector<Case> cases = {
      {"downloaded, not executable", dir_ / "报告.pdf.desktop", rw, "", {}, false, false},
      {"outside, executable", dir_ / "tool.desktop", rwx, "", {}, false, true},
      {"outside, executable, GNOME without its mark",
       dir_ / "g.desktop",
       rwx,
       "ubuntu:GNOME",
       {},
       false,
       false},
      {"the user's applications folder", apps / "user.desktop", rw, "", {}, false, true},
      {"a folder below it, GNOME", apps / "sub" / "nested.desktop", rw, "GNOME", {}, false, true},
      {"a system data folder", system / "applications" / "sys.desktop", rw, "", {}, false, true},
      {"a relative data folder",
       dir_ / "relative" / "applications" / "rel.desktop",
       rw,
       "",
       {},
       false,
       false},
      {"a folder beside the applications folder",
       data / "applications-other" / "o.desktop",
       rw,
       "",
       {},
       false,
       false},
      {"out of the applications folder through ..", data / "up.desktop", rw, "",
       apps / ".." / "up.desktop", false, false},
      {"a link elsewhere to an installed entry", apps / "installed.desktop", rw, "",
       dir_ / "to-installed.desktop", true, true},
      {"a link in the applications folder to an entry elsewhere", dir_ / "placed.desktop", rw, "",
       apps / "placed.desktop", true, true},
      {"a link elsewhere to an entry elsewhere", dir_ / "far.desktop", rw, "",
       dir_ / "to-far.desktop", true, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    const std::string exec = (dir_ / "record.sh").string() + " " + std::to_string(i);
    write_file(c.entry, "[Desktop Entry]\nType=Application\nName=报告.pdf\nExec=" + exec + "\n",
               c.mode);
    if (c.link) fs::create_symlink(c.entry, c.opened);
    desktop.set(c.session);
    const platform::Status result =
        opener_->open_target((c.opened.empty() ? c.entry : c.opened).string());
    if (c.runs) {
      ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
      EXPECT_TRUE(wait_for_file(dir_ / ("ran-" + std::to_string(i))).has_value());
    } else {
      EXPECT_EQ(result.code, platform::Status::Code::untrusted);
      EXPECT_EQ(result.claimed_name, "报告.pdf");
      EXPECT_EQ(result.reason, exec);
    }
  }
  // The entries that were allowed have all run by now; the refused ones started nothing.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (!cases[i].runs) {
      EXPECT_FALSE(fs::exists(dir_ / ("ran-" + std::to_string(i)))) << cases[i].what;
    }
  }
}

// An internet shortcut opens the address inside it, never the file itself; the file is read as
// Windows writes it (CR LF, ANSI code page, the UTF-7 section for addresses outside ASCII).
TEST_F(OpenerTest, InternetShortcutsOpenTheirAddress) {
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  const std::vector<std::pair<std::string, std::string>> opened = {
      {"[InternetShortcut]\r\nURL=tessarintest://host/crlf\r\nIconIndex=0\r\n",
       "tessarintest://host/crlf"},
      {"[DEFAULT]\nBASEURL=tessarintest:base\n[internetshortcut]\nurl = tessarintest:lf \n",
       "tessarintest:lf"},
      {"[InternetShortcut]\r\nURL=tessarintest:\xd6\xd0\xce\xc4\r\n",  // GBK
       "tessarintest:中文"},
  };
  for (const auto& [text, address] : opened) {
    SCOPED_TRACE(address);
    fs::remove(DefaultAppsSandbox::log());
    write_file(dir_ / "站点.URL", text, fs::perms::owner_all);  // an execute bit changes nothing
    const platform::Status result = opener_->open_target((dir_ / "站点.URL").string());
    ASSERT_EQ(result.code, platform::Status::Code::ok) << result.reason;
    EXPECT_EQ(handled(), address + "\n");
  }

  fs::remove(DefaultAppsSandbox::log());
  for (const std::string text :
       {"", "[InternetShortcut]\nIconFile=x\n", "[Other]\nURL=tessarintest:elsewhere\n",
        "[InternetShortcut]\nURL=-tessarintest:x\n"}) {
    SCOPED_TRACE(text);
    write_file(dir_ / "空.url", text, rw);
    const platform::Status result = opener_->open_target((dir_ / "空.url").string());
    EXPECT_EQ(result.code, platform::Status::Code::failed);
    EXPECT_EQ(result.problem, platform::Problem::shortcut_without_address);
    EXPECT_EQ(result.subject, "空.url");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
}

TEST_F(OpenerTest, WebAddressesGoToTheSchemesHandlerAsGiven) {
  EXPECT_TRUE(opener_->open_web_address("tessarintest://host/a b?x=1&y=$(touch injected)").ok());
  EXPECT_EQ(handled(), "tessarintest://host/a b?x=1&y=$(touch injected)\n");

  fs::remove(DefaultAppsSandbox::log());
  for (const std::string& address :
       std::vector<std::string>{"", "-tessarintest:x", "noschemehandler:abc", "www.example.invalid",
                                std::string("tessarintest:a\0b", 16)}) {
    SCOPED_TRACE(address);
    const platform::Status result = opener_->open_web_address(address);
    EXPECT_EQ(result.code, platform::Status::Code::failed);
    EXPECT_FALSE(result.reason.empty());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
  EXPECT_FALSE(fs::exists(dir_ / "injected"));
}

}  // namespace
}  // namespace tessarin
