/*
 * Removes and moves the selected item in a running app and checks the outcome in the item list,
 * the selection, the dialogs shown and the stored shortcuts.json. The first test presses the real
 * remove button; the others call the launcher's commands directly. Where a command must leave the
 * file alone, the test deletes it after the start, so that a save would show by the file's return.
 */
#include <nlohmann/json.hpp>

#include "support/gui_fixture.h"

namespace tessarin::testing {
namespace {

using RemoveMoveTest = GuiTest;

TEST_F(RemoveMoveTest, RemoveAsksWithTheNameAndSelectsTheNext) {
  start_with({R"({"name":"记 事本","type":"file","path":"/a"})",
              R"({"name":"B","type":"file","path":"/b"})",
              R"({"name":"C","type":"file","path":"/c"})"});
  std::filesystem::remove("shortcuts.json");
  tcl({app_->remove_button, "invoke"});  // answered no
  EXPECT_EQ(app_->items().size(), 3u);
  EXPECT_EQ(selected(), 0);
  EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "yes_no");
  EXPECT_EQ(dialogs_.shown[0].title, "确认移除");
  EXPECT_EQ(dialogs_.shown[0].text, "确定要移除这个项目吗？\n\n记 事本");
}

TEST_F(RemoveMoveTest, RemovalSelectsTheFollowingItemOrTheNewLastOne) {
  struct Case {
    const char* names;
    int row;
    const char* names_after;
    std::optional<int> selected_after;
  };
  // The selection keeps its row number unless that row is gone: removing row 1 of ABC leaves 1,
  // now C, while removing row 2 leaves only rows 0 and 1, so 1, now B. An emptied list has no
  // selection.
  const Case cases[] = {
      {"ABC", 0, "BC", 0},
      {"ABC", 1, "AC", 1},
      {"ABC", 2, "AB", 1},
      {"A", 0, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.names) + " row " + std::to_string(c.row));
    // Each case needs a fresh start; the app goes before the interpreter it runs on.
    app_.reset();
    interp_.reset();
    start_with_names(c.names);
    app_->select_row(c.row);
    dialogs_.yes_no_answers = {true};
    app_->launcher().remove_selected_item();
    EXPECT_EQ(names(), c.names_after);
    EXPECT_EQ(rows().size(), app_->items().size());
    EXPECT_EQ(selected(), c.selected_after);
    if (c.selected_after) {
      EXPECT_EQ(detail()[0], app_->items()[static_cast<std::size_t>(*c.selected_after)].name);
    } else {
      EXPECT_EQ(detail(), (std::vector<std::string>{"未选中项目", "-", "-"}));
    }
    // Parsed rather than compared as text, so that the stored names and their order count, not the
    // formatting.
    std::string stored_names;
    for (const auto& element : nlohmann::json::parse(read_bytes("shortcuts.json"))) {
      stored_names += element.at("name").get<std::string>();
    }
    EXPECT_EQ(stored_names, c.names_after);
  }
}

TEST_F(RemoveMoveTest, MovesExchangeNeighboursAndStopAtTheEnds) {
  start_with_names("ABC");
  std::filesystem::remove("shortcuts.json");
  app_->launcher().move_selected_up();
  EXPECT_EQ(names(), "ABC");
  EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  app_->launcher().move_selected_down();
  EXPECT_EQ(names(), "BAC");
  EXPECT_EQ(selected(), 1);
  app_->launcher().move_selected_down();
  // A is already last after the move before, so this one changes nothing: BAC, BCA, BCA.
  app_->launcher().move_selected_down();
  EXPECT_EQ(names(), "BCA");
  EXPECT_EQ(selected(), 2);
  app_->launcher().move_selected_up();
  EXPECT_EQ(names(), "BAC");
  // The file was deleted above, so finding B in it shows that a move saved the list.
  EXPECT_NE(read_bytes("shortcuts.json").find("\"B\""), std::string::npos);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(RemoveMoveTest, BothMovesInAListOfOneDoNothing) {
  start_with_names("A");
  std::filesystem::remove("shortcuts.json");
  app_->launcher().move_selected_up();
  app_->launcher().move_selected_down();
  EXPECT_EQ(names(), "A");
  EXPECT_EQ(selected(), 0);
  EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(RemoveMoveTest, NothingSelectedIsAnsweredWithANotice) {
  start_with_names("AB");
  // An empty item list clears the selection that the start made.
  tcl({app_->listbox, "selection", "set", ""});
  app_->launcher().remove_selected_item();
  app_->launcher().move_selected_up();
  app_->launcher().move_selected_down();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  for (const ShownDialog& shown : dialogs_.shown) EXPECT_EQ(shown.text, "请先选中一个项目。");
  EXPECT_EQ(names(), "AB");
}

}  // namespace
}  // namespace tessarin::testing
