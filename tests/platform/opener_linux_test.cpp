// The Linux opener against real files: programs really run and leave marker files, and the
// default applications are a recording handler installed in a private XDG tree, so no real
// browser or viewer is ever started.

#include <errno.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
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

#include "platform/opener.h"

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

fs::path make_temp_dir() {
  std::string pattern = (fs::temp_directory_path() / "tessarin-opener-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Default applications for this process: a private XDG tree whose only applications record
// their arguments in a log. Set before the first test, so GIO reads nothing else.
class DefaultAppsSandbox : public ::testing::Environment {
 public:
  static inline fs::path root;
  static fs::path log() { return root / "handled"; }

  void SetUp() override {
    root = make_temp_dir();
    const fs::path apps = root / "data" / "applications";
    fs::create_directories(apps);
    fs::create_directories(root / "config");
    const std::string tmp = sh_quote(log().string() + ".tmp");
    write_file(root / "handler.sh",
               "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + tmp + " && mv " + tmp + " " +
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

  std::unique_ptr<Opener> opener_ = make_system_opener();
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
      "relative-missing.txt",
      "-missing",
      "",
      std::string("plain.txt\0hidden", 16),  // would name plain.txt if cut at the NUL
  };
  for (const auto& target : targets) {
    SCOPED_TRACE(target);
    const Status result = opener_->open_target(target);
    EXPECT_EQ(result.code, Status::Code::not_found);
  }
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
}

TEST_F(OpenerTest, StartsExecutableDetachedFromTheLauncher) {
  const fs::path marker = dir_ / "ran";
  const std::string tmp = sh_quote(marker.string() + ".tmp");
  // Records its parent, its standard input and its open descriptors.
  write_file(dir_ / "prog.sh",
             "#!/bin/sh\n{ echo \"$PPID\"; readlink /proc/$$/fd/0; ls /proc/$$/fd; } > " + tmp +
                 " && mv " + tmp + " " + sh_quote(marker.string()) + "\n",
             fs::perms::owner_all);
  // A descriptor of the launcher's without close-on-exec, as an inherited socket could be.
  const int leaked = dup2(STDERR_FILENO, 57);
  ASSERT_EQ(leaked, 57);

  // The launcher's own standard input is not handed on.
  write_file(dir_ / "input", "", fs::perms::owner_read | fs::perms::owner_write);
  const int saved_input = dup(STDIN_FILENO);
  FILE* input_file = freopen((dir_ / "input").c_str(), "r", stdin);
  ASSERT_NE(input_file, nullptr);

  const Status result = opener_->open_target((dir_ / "prog.sh").string());
  dup2(saved_input, STDIN_FILENO);
  close(saved_input);
  close(leaked);
  ASSERT_EQ(result.code, Status::Code::ok) << result.reason;
  const auto record = wait_for_file(marker);
  ASSERT_TRUE(record.has_value()) << "the program did not run";
  std::istringstream lines(*record);
  std::string parent, input, fd;
  std::getline(lines, parent);
  std::getline(lines, input);
  // The program is not the launcher's child, so the launcher never has to reap it.
  EXPECT_NE(parent, std::to_string(getpid()));
  EXPECT_EQ(input, "/dev/null");
  while (std::getline(lines, fd)) EXPECT_NE(fd, "57");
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
      const Status result = opener_->open_target(target);
      ASSERT_EQ(result.code, Status::Code::ok) << result.reason;
      ASSERT_TRUE(wait_for_file(marker).has_value()) << "the file itself did not run";
    }
  }
  for (const char* injected : {"injected1", "injected2", "injected3", "injected4"}) {
    EXPECT_FALSE(fs::exists(dir_ / injected)) << injected;
  }
}

TEST_F(OpenerTest, ProgramsThatCannotStartFailWithTheSystemsReason) {
  // Without "#!" the kernel refuses the file; it is not handed to a shell instead.
  write_file(dir_ / "no-shebang.sh", "touch " + sh_quote((dir_ / "ran").string()) + "\n",
             fs::perms::owner_all);
  Status result = opener_->open_target((dir_ / "no-shebang.sh").string());
  EXPECT_EQ(result.code, Status::Code::failed);
  EXPECT_EQ(result.reason, g_strerror(ENOEXEC));

  // The file exists even though its interpreter does not: a failure, never "not found".
  write_file(dir_ / "bad-interpreter.sh", "#!/nonexistent/interpreter\n", fs::perms::owner_all);
  result = opener_->open_target((dir_ / "bad-interpreter.sh").string());
  EXPECT_EQ(result.code, Status::Code::failed);
  EXPECT_NE(result.reason.find(g_strerror(ENOENT)), std::string::npos) << result.reason;

  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(dir_ / "ran"));
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
}

TEST_F(OpenerTest, OtherFilesAndFoldersGoToTheDefaultApplication) {
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
  write_file(dir_ / "notes.txt", "some text\n", rw);
  write_file(dir_ / "-a b $(touch injected);'q'.txt", "some text\n", rw);
  fs::create_directory(dir_ / "folder");  // executable bits, yet never run as a program
  write_file(dir_ / "page.url", "[InternetShortcut]\nURL=tessarintest:from-url-file\n", rw);

  const std::vector<std::pair<std::string, fs::path>> cases = {
      {(dir_ / "notes.txt").string(), dir_ / "notes.txt"},
      {"notes.txt", dir_ / "notes.txt"},
      {"-a b $(touch injected);'q'.txt", dir_ / "-a b $(touch injected);'q'.txt"},
      {(dir_ / "folder").string(), dir_ / "folder"},
      {(dir_ / "page.url").string(), dir_ / "page.url"},
  };
  for (const auto& [target, expected] : cases) {
    SCOPED_TRACE(target);
    fs::remove(DefaultAppsSandbox::log());
    const Status result = opener_->open_target(target);
    ASSERT_EQ(result.code, Status::Code::ok) << result.reason;
    EXPECT_EQ(handled(), expected.string() + "\n");
  }
  EXPECT_FALSE(fs::exists(dir_ / "injected"));
}

TEST_F(OpenerTest, FileWithoutAnyHandlerFailsWithAReason) {
  // Nothing handles unknown binary data here: the open fails, but the file is there.
  write_file(dir_ / "data.bin", std::string("\x7f\x01\x02\x03\xff\xfe\x00", 7),
             fs::perms::owner_read | fs::perms::owner_write);
  const Status result = opener_->open_target((dir_ / "data.bin").string());
  EXPECT_EQ(result.code, Status::Code::failed);
  EXPECT_FALSE(result.reason.empty());
}

TEST_F(OpenerTest, DesktopEntriesStartTheirApplicationOrFollowTheirLink) {
  const fs::path marker = dir_ / "ran";
  const fs::path app_script = dir_ / "app.sh";
  write_file(app_script, marker_script(marker), fs::perms::owner_all);
  const std::string app_entry =
      "[Desktop Entry]\nType=Application\nName=App\nExec=" + app_script.string() + "\n";
  // Entries are often marked executable; they are still read, not run as programs.
  write_file(dir_ / "app.desktop", app_entry, fs::perms::owner_all);
  write_file(dir_ / "-App.DESKTOP", app_entry, fs::perms::owner_read | fs::perms::owner_write);
  for (const char* target : {"app.desktop", "-App.DESKTOP"}) {
    SCOPED_TRACE(target);
    fs::remove(marker);
    const Status result = opener_->open_target(target);
    ASSERT_EQ(result.code, Status::Code::ok) << result.reason;
    EXPECT_TRUE(wait_for_file(marker).has_value());
  }

  write_file(dir_ / "link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=tessarintest:abc\n",
             fs::perms::owner_read | fs::perms::owner_write);
  const Status link = opener_->open_target("link.desktop");
  ASSERT_EQ(link.code, Status::Code::ok) << link.reason;
  EXPECT_EQ(handled(), "tessarintest:abc\n");
}

TEST_F(OpenerTest, BrokenDesktopEntriesFailWithAReason) {
  const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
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
    write_file(dir_ / name, text, rw);
    const Status result = opener_->open_target(name);
    EXPECT_EQ(result.code, Status::Code::failed);
    EXPECT_FALSE(result.reason.empty());
  }
}

TEST_F(OpenerTest, WebAddressesGoToTheSchemesHandlerAsGiven) {
  EXPECT_TRUE(opener_->open_web_address("tessarintest://host/a b?x=1&y=$(touch injected)"));
  EXPECT_EQ(handled(), "tessarintest://host/a b?x=1&y=$(touch injected)\n");

  fs::remove(DefaultAppsSandbox::log());
  for (const std::string& address :
       std::vector<std::string>{"", "-tessarintest:x", "noschemehandler:abc", "www.example.invalid",
                                std::string("tessarintest:a\0b", 16)}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(opener_->open_web_address(address));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(fs::exists(DefaultAppsSandbox::log()));
  EXPECT_FALSE(fs::exists(dir_ / "injected"));
}

}  // namespace
}  // namespace tessarin
