#include "gui_fixture.h"

namespace tessarin::testing {
namespace {

using RemoveMoveTest = GuiTest;

TEST_F(RemoveMoveTest, RemoveAsksWithTheNameAndSelectsTheNext) {
  start_with({R"({"name":"记 事本","type":"file","path":"/a"})",
              R"({"name":"B","type":"file","path":"/b"})",
              R"({"name":"C","type":"file","path":"/c"})"});
  tcl({app_->remove_button, "invoke"});  // answered no
  EXPECT_EQ(app_->items.size(), 3u);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].title, "确认移除");
  EXPECT_EQ(dialogs_.shown[0].text, "确定要移除这个项目吗？\n\n记 事本");
  dialogs_.yes_no_answers = {true, true, true};
  app_->remove_selected_item();
  EXPECT_EQ(names(), "BC");
  EXPECT_EQ(selected(), 0);
  app_->select_index(1);
  app_->remove_selected_item();
  EXPECT_EQ(names(), "B");
  EXPECT_EQ(selected(), 0);
  app_->remove_selected_item();
  EXPECT_EQ(names(), "");
  EXPECT_EQ(selected(), std::nullopt);
  EXPECT_EQ(read_bytes("shortcuts.json"), "[]");
}

TEST_F(RemoveMoveTest, MovesExchangeNeighboursAndStopAtTheEnds) {
  start_with_names("ABC");
  std::filesystem::remove("shortcuts.json");
  app_->move_selected_up();
  EXPECT_EQ(names(), "ABC");
  EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
  app_->move_selected_down();
  EXPECT_EQ(names(), "BAC");
  EXPECT_EQ(selected(), 1);
  app_->move_selected_down();
  app_->move_selected_down();
  EXPECT_EQ(names(), "BCA");
  EXPECT_EQ(selected(), 2);
  app_->move_selected_up();
  EXPECT_EQ(names(), "BAC");
  EXPECT_NE(read_bytes("shortcuts.json").find("\"B\""), std::string::npos);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(RemoveMoveTest, NothingSelectedIsAnsweredWithANotice) {
  start_with_names("AB");
  tcl({app_->listbox, "selection", "clear", 0, "end"});
  app_->remove_selected_item();
  app_->move_selected_up();
  app_->move_selected_down();
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  for (const ShownDialog& shown : dialogs_.shown) EXPECT_EQ(shown.text, "请先选中一个项目。");
  EXPECT_EQ(names(), "AB");
}

}  // namespace
}  // namespace tessarin::testing
