#include "support/gui_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace tessarin::testing {
namespace {

using GestureTest = GuiTest;

TEST_F(GestureTest, ToggleWritesTheSettingsAndTheStatusText) {
  start();
  tcl({app_->single_click_check, "invoke"});
  // Compared byte for byte: CRLF line ends and no line break after the closing brace.
  EXPECT_EQ(read_bytes("launcher_settings.json"), "{\r\n  \"single_click_launch\": false\r\n}");
  EXPECT_EQ(app_->status_var.get(), "当前模式：编辑/排序模式（可拖拽排序，单击只选中不启动）");
  tcl({app_->single_click_check, "invoke"});
  EXPECT_EQ(read_bytes("launcher_settings.json"), "{\r\n  \"single_click_launch\": true\r\n}");
  EXPECT_EQ(app_->status_var.get(), "当前模式：单击启动（可双击、Enter、Ctrl+单击快速打开）");
}

TEST_F(GestureTest, ReadOnlySettingsFileStillSwitchesTheModeSilently) {
  start();
  // Set only after start(), so the program is already running in single-click mode when its
  // settings can no longer be written.
  std::filesystem::permissions("launcher_settings.json", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::group_read);
  tcl({app_->single_click_check, "invoke"});
  EXPECT_FALSE(app_->single_click_launch_var.get_bool());
  EXPECT_FALSE(app_->launcher().single_click_mode());
  EXPECT_EQ(app_->status_var.get(), "当前模式：编辑/排序模式（可拖拽排序，单击只选中不启动）");
  // The file still holds the old mode, so the switch lasts in memory only.
  EXPECT_EQ(read_bytes("launcher_settings.json"), "{\r\n  \"single_click_launch\": true\r\n}");
  EXPECT_TRUE(dialogs_.shown.empty());
}

// In single-click mode a release used to open the row nearest the pointer: a click on the empty
// area below the rows opened the last item, and a press dragged to another row opened that row.
// Now only a row that the press and the release were both on opens.
TEST_F(GestureTest, SingleClickOpensOnlyTheRowBothPressAndReleaseWereOn) {
  struct Case {
    const char* what;
    std::function<void()> gesture;
    std::vector<std::string> opened;
    int selected;
  };
  // In the list's empty area, below its last row; and beside the list, right of it.
  const auto below = [&] { return row_y(2) + 3 * (row_y(1) - row_y(0)); };
  const auto beside = [&] { return std::stoi(tcl({"winfo", "width", app_->listbox}).str()) + 30; };
  const std::vector<Case> cases = {
      {"a click on a row", [&] { click_row(1); }, {"/t/B"}, 1},
      {"a click below the rows",
       [&] {
         press(below());
         release(below());
       },
       {},
       2},
      {"a press on the last row, released below it",
       [&] {
         press(row_y(2));
         motion(below());
         release(below());
       },
       {},
       2},
      {"a press below the rows, released on the last row",
       [&] {
         press(below());
         motion(row_y(2));
         release(row_y(2));
       },
       {},
       2},
      {"a drag from one row to another",
       [&] {
         press(row_y(0));
         motion(row_y(1));
         motion(row_y(2));
         release(row_y(2));
       },
       {},
       2},
      {"a press released beside the list, level with its row",
       [&] {
         press(row_y(1));
         motion(row_y(1), beside());
         release(row_y(1), beside());
       },
       {},
       1},
      {"Ctrl+click below the rows",
       [&] {
         press(below(), "<Control-ButtonPress-1>");
         release(below());
       },
       {},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    opener_ = FakeOpener{};
    start_with_names("ABC", /*single_click=*/true);
    app_->select_row(0);
    c.gesture();
    EXPECT_EQ(opener_.opened, c.opened);
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(names(), "ABC");
    app_.reset();
    interp_.reset();
  }
}

// How many times each gesture opens the item in each mode: always once, or not at all.
TEST_F(GestureTest, EachGestureOpensOnceOrNever) {
  struct Case {
    const char* gesture;
    bool single_click;
    // Also the length of the expected list of opened paths: 0 gives an empty list, 1 gives just
    // "/t/B".
    int opens;
  };
  const std::vector<Case> cases = {
      {"click", true, 1},   {"click", false, 0}, {"double", true, 1},
      {"double", false, 1}, {"ctrl", true, 1},   {"ctrl", false, 1},
      {"enter", true, 1},   {"enter", false, 1}, {"right", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.gesture) + (c.single_click ? " single-click" : " edit"));
    start_with_names("ABC", c.single_click);
    const std::string gesture = c.gesture;
    if (gesture == "click") click_row(1);
    if (gesture == "double") double_click_row(1);
    if (gesture == "ctrl") ctrl_click_row(1);
    if (gesture == "enter") {
      click_row(1);
      // The click that selects the row already opens it in single-click mode; clearing leaves only
      // what Return opens.
      opener_.opened.clear();
      tcl({"event", "generate", app_->listbox, "<Return>"});
      tcl({"update"});
    }
    if (gesture == "right") {
      EXPECT_TRUE(right_press_shows_menu(row_y(1)));
    }
    EXPECT_EQ(opener_.opened, std::vector<std::string>(c.opens, "/t/B"));
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(names(), "ABC");
    opener_.opened.clear();
    // The launcher is built on the interpreter, so it goes first; the next case starts with a
    // fresh pair.
    app_.reset();
    interp_.reset();
  }
}

// The release selects its row; it opens nothing, as it is not the row that was pressed.
TEST_F(GestureTest, SingleClickModeNeverDragsAndADragOpensNothing) {
  start_with_names("ABCDE");
  press(row_y(1));
  motion(row_y(2));
  motion(row_y(3));
  release(row_y(3));
  EXPECT_EQ(names(), "ABCDE");
  EXPECT_EQ(selected(), 3);
  EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(GestureTest, DragInEditModeMovesStepByStepAndWritesEachStep) {
  start_with_names("ABCDE", /*single_click=*/false);
  auto file_names = [] {
    std::string result;
    const std::string text = read_bytes("shortcuts.json");
    for (std::size_t at = text.find("\"name\": \""); at != std::string::npos;
         at = text.find("\"name\": \"", at + 1)) {
      // The search text is 9 characters long, so at + 9 is the first letter of the name, which is
      // the whole name here.
      result += text[at + 9];
    }
    return result;
  };
  press(row_y(1));
  motion(row_y(1) + 2);  // same row: nothing
  EXPECT_EQ(names(), "ABCDE");
  // B follows the pointer from row 1 to row 2 and the selection goes with it; the file is checked
  // before the release, so each step must be saved at once.
  motion(row_y(2));
  EXPECT_EQ(names(), "ACBDE");
  EXPECT_EQ(file_names(), "ACBDE");
  EXPECT_EQ(selected(), 2);
  motion(row_y(3));
  EXPECT_EQ(names(), "ACDBE");
  EXPECT_EQ(file_names(), "ACDBE");
  EXPECT_EQ(selected(), 3);
  release(row_y(3));
  EXPECT_EQ(selected(), 3);
  EXPECT_TRUE(opener_.opened.empty());
  // The gesture has ended: a motion without a new press moves nothing.
  motion(row_y(0));
  EXPECT_EQ(names(), "ACDBE");
}

TEST_F(GestureTest, DragJumpIsOneStepAndADragBackRestoresTheOrder) {
  start_with_names("ABCDE", /*single_click=*/false);
  press(row_y(1));
  // With the file gone, its return after the motion proves that the jump itself wrote it.
  std::filesystem::remove("shortcuts.json");
  motion(row_y(3));
  // B is taken out and put in again at row 3, with C and D moving up; a swap of B and D would give
  // "ADCBE".
  EXPECT_EQ(names(), "ACDBE");
  EXPECT_TRUE(std::filesystem::exists("shortcuts.json"));
  motion(row_y(1));
  EXPECT_EQ(names(), "ABCDE");
  // Far below the list the nearest row is the last one: the item goes no further.
  motion(row_y(4) + 400);
  EXPECT_EQ(names(), "ACDEB");
  motion(row_y(1));
  release(row_y(1));
  EXPECT_EQ(names(), "ABCDE");
  EXPECT_EQ(selected(), 1);
  EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(GestureTest, DragAfterCtrlPressOrDoubleClickStartsAtTheirRow) {
  start_with_names("ABCDE", /*single_click=*/false);
  click_row(0);
  ctrl_click_row(3);
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"/t/D"});
  // A drag right after the Ctrl+press starts from row 3, not from row 0 of the earlier click.
  press(row_y(3), "<Control-ButtonPress-1>");
  motion(row_y(4));
  release(row_y(4));
  EXPECT_EQ(names(), "ABCED");
  double_click_row(1);
  // No new press: the drag goes on from the double click's row 1, turning "ABCED" into "ACBED".
  motion(row_y(2));
  release(row_y(2));
  EXPECT_EQ(names(), "ACBED");
}

TEST_F(GestureTest, GesturesOnAnEmptyListDoNothing) {
  start_with({});
  press(10);
  release(10);
  press(10, "<Control-ButtonPress-1>");
  release(10);
  // The menu opens, to add the first items; it opens nothing by itself.
  EXPECT_TRUE(right_press_shows_menu(10));
  EXPECT_TRUE(opener_.opened.empty());
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(selected(), std::nullopt);
}

TEST_F(GestureTest, RightPressSelectsTheRowUnderThePointerForTheMenu) {
  start_with_names("ABC", /*single_click=*/false);
  EXPECT_TRUE(right_press_shows_menu(row_y(2)));
  EXPECT_EQ(selected(), 2);
  EXPECT_EQ(detail()[0], "C");
  tcl({app_->context_menu, "invoke", 0});  // "打开"
  EXPECT_EQ(opener_.opened, std::vector<std::string>{"/t/C"});
}

TEST_F(GestureTest, FailedWriteDuringADragIsReportedAndTheDragGoesOn) {
  start_with_names("ABC", /*single_click=*/false);
  // Made read-only only once the list is loaded, so the first write to fail is the one of the
  // first drag step.
  std::filesystem::permissions("shortcuts.json", std::filesystem::perms::owner_read);
  press(row_y(0));
  motion(row_y(1));
  EXPECT_EQ(names(), "BAC");
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "error");
  EXPECT_EQ(dialogs_.shown[0].title, "保存失败");
  EXPECT_NE(dialogs_.shown[0].text.find("shortcuts.json"), std::string::npos);
  // The item stays moved in memory after the failed write, so A goes on from row 1 to row 2.
  motion(row_y(2));
  EXPECT_EQ(names(), "BCA");
  EXPECT_EQ(selected(), 2);
}

}  // namespace
}  // namespace tessarin::testing
