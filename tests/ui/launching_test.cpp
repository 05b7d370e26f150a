/*
 * Launches items through the real window while the fixture stands in for the system: `opener_`
 * records each target and returns the status a test set for its path, and `dialogs_` records each
 * box and replies with prepared answers. The tests follow a launch from a button, a Ctrl+click or
 * the launcher's own call to the opener, and from its status to a dialog, a changed list and
 * `shortcuts.json`. A missing target leads to an offer to remove the item, any other failure only
 * to an error box. Answers must be set before the launch that uses them.
 */
#include "support/gui_fixture.h"

namespace tessarin::testing {
namespace {

using LaunchTest = GuiTest;

const platform::Status kNotFound = platform::Status::missing("");

TEST_F(LaunchTest, NothingToOpenShowsANotice) {
  start_with({});
  app_->launcher().launch_all_items();
  tcl({app_->open_button, "invoke"});
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[0].kind, "info");
  EXPECT_EQ(dialogs_.shown[0].title, "提示");
  EXPECT_EQ(dialogs_.shown[0].text, "当前没有可启动的项目。");
  EXPECT_EQ(dialogs_.shown[1].text, "请先选中一个项目。");
  EXPECT_TRUE(opener_.opened.empty());
}

TEST_F(LaunchTest, TypesGoToTheBrowserOrTheShellUnchanged) {
  start_with({R"({"name":"W","type":"url","path":"www.example.com"})",
              R"({"name":"L","type":"url_file","path":"C:\\a.url"})",
              R"({"name":"O","type":"URL","path":"https://example.com"})",
              R"({"name":"D","type":"file","path":"-rf"})"});
  opener_.web_answer = false;  // a browser that only answers "failed" shows nothing
  tcl({app_->launch_all_button, "invoke"});
  // The "web:" prefix shows which route an item took. Only the exact type "url" goes to the
  // browser; "URL" in capitals takes the same route as a file, and "-rf" arrives as it was stored.
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"web:www.example.com", "C:\\a.url",
                                                      "https://example.com", "-rf"}));
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(LaunchTest, OtherFailureShowsThePlatformsReason) {
  start_with_names("AB");
  opener_.answers["/t/A"] = platform::Status::failure("没有关联的应用程序");
  // No row was chosen here, so this also relies on the first row being selected after the start.
  app_->launcher().launch_selected_item();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "error");
  EXPECT_EQ(dialogs_.shown[0].title, "错误");
  EXPECT_EQ(dialogs_.shown[0].text, "打开失败：\n/t/A\n\n原因：没有关联的应用程序");
  EXPECT_EQ(names(), "AB");
}

TEST_F(LaunchTest, MissingTargetAnsweredNoChangesNothing) {
  start_with_names("ABC");
  // With the file gone, any save would create it again, so its absence at the end proves that
  // answering no writes nothing.
  std::filesystem::remove("shortcuts.json");
  opener_.answers["/t/B"] = kNotFound;
  app_->select_row(1);
  app_->launcher().launch_selected_item();
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].kind, "yes_no");
  EXPECT_EQ(dialogs_.shown[0].title, "项目不存在");
  EXPECT_EQ(dialogs_.shown[0].text, "未找到该项目：\n/t/B\n\n是否现在将它从列表中移除？");
  EXPECT_EQ(names(), "ABC");
  EXPECT_EQ(selected(), 1);
  EXPECT_FALSE(std::filesystem::exists("shortcuts.json"));
}

TEST_F(LaunchTest, MissingTargetAnsweredYesRemovesItAndSelectsTheNext) {
  struct Case {
    std::string names;
    int row;
    std::string left;
    std::optional<int> selected;
  };
  // Removing B from ABC keeps row 1, which is now C; removing the last row, C, falls back to row
  // 1, B; removing the only item leaves no selection.
  const std::vector<Case> cases = {
      {"ABC", 1, "AC", 1}, {"ABC", 2, "AB", 1}, {"A", 0, "", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names + " row " + std::to_string(c.row));
    start_with_names(c.names);
    const std::string target = "/t/" + c.names.substr(static_cast<std::size_t>(c.row), 1);
    opener_.answers[target] = kNotFound;
    dialogs_.yes_no_answers = {true};
    ctrl_click_row(c.row);
    EXPECT_EQ(names(), c.left);
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(read_bytes("shortcuts.json").find(target), std::string::npos);
    // Both sides are truth values: the file must be exactly "[]" when the list is empty and must
    // not be when items remain.
    EXPECT_EQ(read_bytes("shortcuts.json") == "[]", c.left.empty());
    // The window goes before the interpreter it runs on, and the next case starts with new ones.
    app_.reset();
    interp_.reset();
  }
}

TEST_F(LaunchTest, RemovalTakesTheFirstItemWithExactlyThatPath) {
  start_with({R"({"name":"Upper","type":"file","path":"/T/x"})",
              R"({"name":"First","type":"url_file","path":"/t/x"})",
              R"({"name":"Second","type":"file","path":"/t/x"})"});
  opener_.answers["/t/x"] = kNotFound;
  dialogs_.yes_no_answers = {true};
  // Row 2 is launched, but removal searches by path and takes row 1, the first match, although its
  // type differs. "/T/x" differs in case and stays.
  ctrl_click_row(2);
  EXPECT_EQ(names(), "UpperSecond");
  EXPECT_EQ(selected(), 1);
}

TEST_F(LaunchTest, LaunchAllGoesOnAfterARemovalAndAsksInOrder) {
  start_with_names("ABCD");
  opener_.answers["/t/B"] = kNotFound;
  opener_.answers["/t/C"] = platform::Status::failure("denied");
  opener_.answers["/t/D"] = kNotFound;
  // Yes goes to B and no to D; the error box for C uses up no answer, so only B leaves the list.
  dialogs_.yes_no_answers = {true, false};
  app_->launcher().launch_all_items();
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"/t/A", "/t/B", "/t/C", "/t/D"}));
  ASSERT_EQ(dialogs_.shown.size(), 3u);
  EXPECT_NE(dialogs_.shown[0].text.find("/t/B"), std::string::npos);
  EXPECT_EQ(dialogs_.shown[1].kind, "error");
  EXPECT_NE(dialogs_.shown[2].text.find("/t/D"), std::string::npos);
  EXPECT_EQ(names(), "ACD");
  EXPECT_EQ(rows().size(), 3u);
}

TEST_F(LaunchTest, LaunchAllHandlesEventsBetweenLaunchesAndNeverRunsTwiceAtOnce) {
  start_with_names("ABC");
  tcl({"set", "::ticks", 0});
  // This timer can fire only when the run lets events through, so the count seen at each open
  // shows when that happened.
  tcl({"after", 0, "incr ::ticks"});
  std::vector<std::string> ticks_at_open;
  opener_.on_open = [&](const std::string&) {
    ticks_at_open.push_back(tcl({"set", "::ticks"}).str());
    // A second press of the button while the run goes on, as events between launches allow.
    app_->launcher().launch_all_items();
  };
  app_->launcher().launch_all_items();
  // Three targets rather than more: the nested calls return without opening anything.
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"/t/A", "/t/B", "/t/C"}));
  // The timer was due before the run began and ran between the first two launches.
  EXPECT_EQ(ticks_at_open, (std::vector<std::string>{"0", "1", "1"}));
  opener_.on_open = nullptr;
  app_->launcher().launch_all_items();
  // Three more opens on top of the first three: the guard against a second run is lifted once a
  // run ends.
  EXPECT_EQ(opener_.opened.size(), 6u);
}

TEST_F(LaunchTest, LaunchAllStopsWhenTheWindowIsClosedBetweenLaunches) {
  start_with_names("ABC");
  // The close is only queued while A opens and takes effect when events are handled before B.
  opener_.on_open = [&](const std::string&) { tcl({"after", 0, "destroy ."}); };
  app_->launcher().launch_all_items();
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"/t/A"}));
}

TEST_F(LaunchTest, FailedWriteOfARemovalIsReportedAndLaunchAllGoesOn) {
  start_with_names("ABC");
  // A read-only file makes the save after the removal fail, yet A still leaves the list in memory.
  std::filesystem::permissions("shortcuts.json", std::filesystem::perms::owner_read);
  opener_.answers["/t/A"] = kNotFound;
  dialogs_.yes_no_answers = {true};
  app_->launcher().launch_all_items();
  EXPECT_EQ(opener_.opened, (std::vector<std::string>{"/t/A", "/t/B", "/t/C"}));
  EXPECT_EQ(names(), "BC");
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].title, "保存失败");
}

TEST_F(LaunchTest, UnusableItemFileIsKeptAndTheUserToldOnce) {
  // Valid JSON, but an object where a list is expected.
  write_bytes("shortcuts.json", "{\"not\": \"a list\"}");
  start();
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(read_bytes("shortcuts.json"), "{\"not\": \"a list\"}");
  // The start said that the file cannot be read; two changes, two saves: only the first keeps
  // the file and says so.
  dialogs_.string_answers = {"a.example", "A", "b.example", "B"};
  // Each call takes two answers, the address and then the name.
  app_->launcher().add_url_item();
  app_->launcher().add_url_item();
  std::vector<ShownDialog> notices;
  for (const ShownDialog& shown : dialogs_.shown) {
    if (shown.kind == "info") notices.push_back(shown);
  }
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_TRUE(notices[0].text.starts_with("无法读取项目文件：")) << notices[0].text;
  EXPECT_NE(notices[1].text.find("shortcuts.json.bak"), std::string::npos);
  EXPECT_EQ(names(), "AB");
  // The second save must not replace the backup with the list the first one wrote.
  EXPECT_EQ(read_bytes("shortcuts.json.bak"), "{\"not\": \"a list\"}");
}

}  // namespace
}  // namespace tessarin::testing
