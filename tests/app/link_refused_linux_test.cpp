// The list's file replaced by another user's symbolic link: the window refuses to write through
// it and says so, naming the link and where it points.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "app/texts.h"
#include "storage/item_file.h"
#include "support/app_fakes.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace tessarin::platform;  // NOLINT: the file calls and limits under test

// The list in a folder that others may write, and a folder of the user's that others may read
// (as a home folder is).
class LinkRefusedTest : public ::testing::Test {
 protected:
  LinkRefusedTest() {
    for (const auto& [name, mode] : {std::pair{shared_, 0777}, {home_, 0755}}) {
      fs::create_directory(name);
      fs::permissions(name, static_cast<fs::perms>(mode));
    }
  }
  void start() {
    launcher_.start();
    view_.select_row(0);
  }

  const TempFolder folder_;
  const fs::path shared_ = folder_ / "shared";
  const fs::path home_ = folder_ / "home";
  const std::vector<LaunchItem> own_ = {{"A", "file", "/t/A"}, {"B", "file", "/t/B"}};
  FakeDialogs dialogs_;
  FakeOpener opener_;
  FakeView view_;
  Launcher launcher_{dialogs_, opener_, view_, shared_};
};

TEST_F(LinkRefusedTest, AMoveAfterTheListBecameALinkElsewhereWritesNothingAndNamesBothPaths) {
  const std::string profile = "export A=1\n";
  write_bytes(home_ / ".profile", profile);
  write_bytes(shared_ / "shortcuts.json", format_item_file(own_));
  start();
  const std::size_t boxes = dialogs_.shown.size();

  // Another user puts a link in the list's place; it reads as a change, and the file behind it
  // is no list: the move is not made.
  fs::remove(shared_ / "shortcuts.json");
  fs::create_symlink(home_ / ".profile", shared_ / "shortcuts.json");
  launcher_.move_selected_down();
  // The next move tries to save: no copy is made in the shared folder, nothing is written.
  launcher_.move_selected_down();

  EXPECT_EQ(read_bytes(home_ / ".profile"), profile);
  EXPECT_TRUE(fs::is_symlink(shared_ / "shortcuts.json"));
  for (const auto& entry : fs::directory_iterator(shared_)) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "shortcuts.json" || name == "launcher_settings.json") << name;
  }
  EXPECT_TRUE(view_.unsaved_shown);
  ASSERT_GT(dialogs_.shown.size(), boxes);
  const ShownDialog& last = dialogs_.shown.back();
  EXPECT_EQ(last.title, texts::kSaveFailedTitle);
  EXPECT_NE(last.text.find((shared_ / "shortcuts.json").string()), std::string::npos) << last.text;
  EXPECT_NE(last.text.find((home_ / ".profile").string()), std::string::npos) << last.text;
}

TEST_F(LinkRefusedTest, AListLinkedFromItsFolderToTheFileItReadIsSavedThroughTheLink) {
  // A synced folder that others may read: the link was there before the list was read.
  const fs::path list = home_ / "list.json";
  write_bytes(list, format_item_file(own_));
  fs::create_symlink(list, shared_ / "shortcuts.json");
  start();
  launcher_.move_selected_down();

  EXPECT_EQ(read_bytes(list), format_item_file(std::vector<LaunchItem>{own_[1], own_[0]}));
  EXPECT_TRUE(fs::is_symlink(shared_ / "shortcuts.json"));
  EXPECT_FALSE(view_.unsaved_shown);
}

}  // namespace
}  // namespace tessarin::testing
