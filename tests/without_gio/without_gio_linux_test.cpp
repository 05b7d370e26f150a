// The platform layer on a system where GIO cannot be loaded: every open that needs it fails with
// the loader's reason, programs still start, and drops are judged without the MIME database.
// The test process never links GLib and asks for a library that does not exist, so no GIO is
// ever loaded in it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/gio_linux.h"
#include "platform/drop/drop_files.h"
#include "platform/icons/item_icon.h"
#include "platform/open/opener.h"
#include "platform/open/program_kind_linux.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;

constexpr const char* kMissingLibrary = "libtessarin-no-such-gio.so.0";

// Points the loader at the missing library before any test can load the real one.
class MissingGio : public ::testing::Environment {
 public:
  void SetUp() override { platform::gio::load_instead_for_testing(kMissingLibrary); }
};
[[maybe_unused]] ::testing::Environment* const missing_gio =
    ::testing::AddGlobalTestEnvironment(new MissingGio);

void write_file(const fs::path& path, const std::string& text, fs::perms mode) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, mode);
}

constexpr fs::perms kReadWrite = fs::perms::owner_read | fs::perms::owner_write;

TEST(WithoutGio, OpensThatNeedItFailWithTheLoadersReason) {
  testing::TempFolder folder;
  write_file(folder / "notes.txt", "some text\n", kReadWrite);
  write_file(folder / "commands", "echo hello\n", fs::perms::owner_all);  // no "#!", no ".sh"
  write_file(folder / "app.desktop", "[Desktop Entry]\nType=Application\nName=A\nExec=true\n",
             kReadWrite);
  write_file(folder / "site.url", "[InternetShortcut]\r\nURL=https://example.com/\r\n", kReadWrite);
  fs::create_directory(folder / "sub");

  const std::unique_ptr<platform::Opener> opener = platform::make_system_opener();
  for (const char* name : {"notes.txt", "commands", "app.desktop", "site.url", "sub"}) {
    SCOPED_TRACE(name);
    const platform::Status result = opener->open_target((folder / name).string());
    EXPECT_EQ(result.code, platform::Status::Code::failed);
    EXPECT_EQ(result.problem, platform::Problem::gio_missing);
    EXPECT_NE(result.subject.find(kMissingLibrary), std::string::npos) << result.subject;
  }
  // A missing target is found missing before anything is loaded.
  EXPECT_EQ(opener->open_target((folder / "gone.txt").string()).code,
            platform::Status::Code::not_found);
  const platform::Status web = opener->open_web_address("https://example.com/");
  EXPECT_EQ(web.code, platform::Status::Code::failed);
  EXPECT_NE(web.reason.find(kMissingLibrary), std::string::npos) << web.reason;
  EXPECT_EQ(dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST(WithoutGio, ProgramsStillStart) {
  testing::TempFolder folder;
  const fs::path marker = folder / "ran";
  write_file(folder / "program", "#!/bin/sh\ntouch '" + marker.string() + "'\n",
             fs::perms::owner_all);
  write_file(folder / "script.sh", "touch '" + marker.string() + ".sh'\n", fs::perms::owner_all);
  const std::unique_ptr<platform::Opener> opener = platform::make_system_opener();
  for (const fs::path& target : {folder / "program", folder / "script.sh"}) {
    const platform::Status result = opener->open_target(target.string());
    EXPECT_EQ(result.code, platform::Status::Code::ok) << target << ": " << result.reason;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!(fs::exists(marker) && fs::exists(marker.string() + ".sh")) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(fs::exists(marker));
  EXPECT_TRUE(fs::exists(marker.string() + ".sh"));
}

// What needs the MIME database or GLib's key files falls back: an executable file whose kind
// only the database could tell is no program, and a desktop entry is named after its file.
TEST(WithoutGio, DropsAreJudgedByNameAndFirstBytes) {
  testing::TempFolder folder;
  struct Case {
    const char* name;
    std::string text;
    platform::ProgramKind kind;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"program", "#!/bin/sh\ntrue\n", platform::ProgramKind::program, true},
      {"install.sh", "echo hello\n", platform::ProgramKind::shell_script, true},
      {"setup", "# /bin/sh\necho hello\n", platform::ProgramKind::none, false},
      {"tool.py", "print(1)\n", platform::ProgramKind::none, false},
      {"app.desktop", "[Desktop Entry]\nType=Application\nName=Named\nExec=true\n",
       platform::ProgramKind::none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder / c.name;
    write_file(path, c.text, fs::perms::owner_all);
    EXPECT_EQ(platform::program_kind(path.string()), c.kind);
    EXPECT_EQ(platform::is_supported_drop_file(path.string()), c.taken);
  }
  EXPECT_EQ(platform::own_display_name((folder / "app.desktop").string()), std::nullopt);
  EXPECT_EQ(dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_NOLOAD), nullptr);
}

// Icons that need GIO (a desktop entry's, a document's, the browser's) are left to the window's
// type icons; a program's comes from the theme alone, and a missing target is still marked.
TEST(WithoutGio, ItemIconsNeedingItAreLeftOut) {
  testing::TempFolder folder;
  const fs::path hicolor = folder / "data/icons/hicolor";
  fs::create_directories(hicolor / "16x16/apps");
  write_file(hicolor / "index.theme",
             "[Icon Theme]\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n", kReadWrite);
  write_file(hicolor / "16x16/apps/application-x-executable.png", "\x89PNG\r\n\x1a\nprogram",
             kReadWrite);
  write_file(hicolor / "16x16/apps/text-x-generic.png", "\x89PNG\r\n\x1a\ndocument", kReadWrite);
  write_file(folder / "program",
             "\x7f"
             "ELF\x02\x01\x01",
             fs::perms::owner_all);
  write_file(folder / "notes.txt", "some text\n", kReadWrite);
  write_file(folder / "app.desktop",
             "[Desktop Entry]\nType=Application\nName=A\nExec=true\nIcon=text-x-generic\n",
             kReadWrite);
  const EnvironmentValue home("HOME", folder.path().c_str());
  const EnvironmentValue data_home("XDG_DATA_HOME", (folder / "data").c_str());
  const EnvironmentValue data_dirs("XDG_DATA_DIRS", (folder / "none").c_str());
  const EnvironmentValue config_home("XDG_CONFIG_HOME", (folder / "config").c_str());

  const platform::IconSource program =
      platform::find_item_icon({"p", "file", (folder / "program").string()}, 16);
  EXPECT_EQ(program.key, (hicolor / "16x16/apps/application-x-executable.png").string());
  EXPECT_EQ(platform::read_item_icon(program, 16).png, "\x89PNG\r\n\x1a\nprogram");
  for (const LaunchItem& item :
       std::vector<LaunchItem>{{"d", "file", (folder / "notes.txt").string()},
                               {"e", "file", (folder / "app.desktop").string()},
                               {"w", "url", "https://example.com/"},
                               {"s", "url_file", (folder / "site.url").string()}}) {
    const platform::IconSource source = platform::find_item_icon(item, 16);
    EXPECT_EQ(source.key, "") << item.name;
    EXPECT_EQ(source.target_missing, item.type == "url_file") << item.name;
  }
}

}  // namespace
}  // namespace tessarin
