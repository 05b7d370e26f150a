// The list and another writer of its file on Windows: a changed file that another program holds
// open, as a sync client or a virus scanner does, is read but can be neither replaced nor lost;
// one held open by a program that lets nobody read it is not written over either.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/app_fakes.h"
#include "app/launcher.h"
#include "app/texts.h"
#include "platform/base/paths.h"
#include "storage/item_file.h"
#include "support/temp_folder.h"
#include "windows/file_holder.h"

namespace tessarin::testing {
namespace {

TEST(OutsideChangeWindowsTest, AChangedFileHeldOpenIsShownAndNeverOverwritten) {
  const std::vector<LaunchItem> own = {{"A", "file", "C:\\t\\A.exe"},
                                       {"B", "file", "C:\\t\\B.exe"}};
  const std::vector<LaunchItem> outside = {
      {"B", "file", "C:\\t\\B.exe"}, {"A", "file", "C:\\t\\A.exe"}, {"D", "file", "C:\\t\\D.exe"}};
  struct Case {
    const char* action;
    void (*run)(Launcher&, FakeDialogs&);
  };
  const Case cases[] = {
      {"move", [](Launcher& l, FakeDialogs&) { l.move_selected_down(); }},
      {"add",
       [](Launcher& l, FakeDialogs& d) {
         d.string_answers = {"e.example", "E"};
         l.add_url_item();
       }},
      {"remove",
       [](Launcher& l, FakeDialogs& d) {
         d.yes_no_answers = {true};
         l.remove_selected_item();
       }},
      {"idle", [](Launcher& l, FakeDialogs&) { l.on_item_file_changed(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    TempFolder folder;
    const std::filesystem::path file = folder / "shortcuts.json";
    write_bytes(file, format_item_file(own));
    FakeDialogs dialogs;
    FakeOpener opener;
    FakeView view;
    Launcher launcher(dialogs, opener, view, folder.path());
    launcher.start();
    view.select_row(0);
    write_bytes(file, format_item_file(outside));
    const FileHolder holder(file, 60000, folder / "ready");

    c.run(launcher, dialogs);
    EXPECT_EQ(read_bytes(file), format_item_file(outside));
    EXPECT_EQ(launcher.items(), outside);
    EXPECT_EQ(view.rows, (std::vector<std::string>{"B", "A", "D"}));
    ASSERT_TRUE(view.selection.has_value());
    EXPECT_EQ(view.rows[static_cast<std::size_t>(*view.selection)], "A");

    // Still held: the user's next change is made on the file's list, and its save fails
    // without touching the file.
    launcher.move_selected_down();
    EXPECT_EQ(read_bytes(file), format_item_file(outside));
    EXPECT_EQ(view.rows, (std::vector<std::string>{"B", "D", "A"}));
    EXPECT_TRUE(view.unsaved_shown);
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, texts::kSaveFailedTitle);
  }
}

TEST(OutsideChangeWindowsTest, AChangedFileThatNobodyMayReadIsNeitherReplacedNorLost) {
  const std::vector<LaunchItem> own = {{"A", "file", "C:\\t\\A.exe"},
                                       {"B", "file", "C:\\t\\B.exe"}};
  const std::vector<LaunchItem> outside = {{"D", "file", "C:\\t\\D.exe"}};
  TempFolder folder;
  const std::filesystem::path file = folder / "shortcuts.json";
  write_bytes(file, format_item_file(own));
  FakeDialogs dialogs;
  FakeOpener opener;
  FakeView view;
  Launcher launcher(dialogs, opener, view, folder.path());
  launcher.start();
  view.select_row(0);
  write_bytes(file, format_item_file(outside));
  {
    const FileHolder holder(file, 60000, folder / "ready", FileHolder::Sharing::none);
    // The change is seen but cannot be read: the move is not made, and the box says so.
    launcher.move_selected_down();
    EXPECT_EQ(view.rows, (std::vector<std::string>{"A", "B"}));
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, texts::kNoticeTitle);
    EXPECT_NE(dialogs.shown.back().text.find("刚才的操作没有执行"), std::string::npos)
        << dialogs.shown.back().text;
    // The user's next change would first keep the file under a backup name; as it cannot be
    // read, nothing is written at all.
    launcher.move_selected_down();
    EXPECT_EQ(dialogs.shown.back().title, texts::kSaveFailedTitle);
    EXPECT_TRUE(view.unsaved_shown);
  }
  EXPECT_EQ(read_bytes(file), format_item_file(outside));
  // Neither a backup copy nor a temporary file was left beside it.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = platform::path_to_utf8(entry.path().filename());
    EXPECT_TRUE(name == "shortcuts.json" || name == "launcher_settings.json" || name == "ready")
        << "left behind: " << name;
  }
}

}  // namespace
}  // namespace tessarin::testing
