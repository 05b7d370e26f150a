// The pop-up menu's calls that wait on another program (the file manager, the consent prompt):
// the window goes on meanwhile, and their answers, told later, follow the item, not its row.
#include "support/gui_fixture.h"
#include "waiting_call.h"

namespace tessarin::testing {
namespace {

class WaitingOpenTest : public GuiTest {
 protected:
  // The file manager's call on /t/A waits at the gate, then answers as opener_.answers says.
  void start_with_waiting_folder_call(const std::string& names) {
    gate_ = std::make_unique<Gate>();
    opener_.on_open = [gate = gate_.get()](const std::string& target) {
      if (target == "folder:/t/A") gate->pass();
    };
    start_with_names(names, /*single_click=*/false);
    app_->select_row(0);
    app_->launcher().show_selected_in_folder();
    ASSERT_TRUE(gate_->await_waiting());
  }

  // A test that failed early leaves no call waiting for the fixture's end.
  void TearDown() override {
    if (gate_) gate_->open();
    GuiTest::TearDown();
  }

  bool dialogs_shown(std::size_t count) {
    return run_events_until(*interp_, [&] { return dialogs_.shown.size() >= count; });
  }

  std::unique_ptr<Gate> gate_;
};

TEST_F(WaitingOpenTest, TheWindowGoesOnWhileTheFileManagerWaitsAndItsFailureIsToldLater) {
  opener_.answers["/t/A"] = platform::Status::failure("调用失败");
  start_with_waiting_folder_call("ABC");
  ASSERT_FALSE(HasFatalFailure());
  // Commands run, timers fire and the list is saved while the call still waits.
  app_->launcher().move_selected_down();
  EXPECT_EQ(names(), "BAC");
  EXPECT_NE(read_bytes("shortcuts.json").find("\"B\""), std::string::npos);
  tcl({"set", "::ticked", 0});
  tcl({"after", 10, "set ::ticked 1"});
  ASSERT_TRUE(run_events_until(*interp_, [&] { return tcl({"set", "::ticked"}).str() == "1"; }));
  EXPECT_TRUE(dialogs_.shown.empty());
  gate_->open();
  ASSERT_TRUE(dialogs_shown(1));
  EXPECT_EQ(dialogs_.shown[0].kind, "error");
  EXPECT_EQ(dialogs_.shown[0].text, "打开失败：\n/t/A\n\n原因：调用失败");
  EXPECT_EQ(names(), "BAC");
}

TEST_F(WaitingOpenTest, AMissingTargetFoundLaterIsRemovedWhereverItsItemIsNow) {
  struct Case {
    const char* name;
    std::function<void(Launcher&)> meanwhile;
    std::string left;
  };
  const std::vector<Case> cases = {
      {"moved to the end",
       [](Launcher& launcher) {
         launcher.move_selected_down();
         launcher.move_selected_down();
       },
       "BC"},
      {"already removed", [](Launcher& launcher) { launcher.remove_selected_item(); }, "BC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    opener_.answers["/t/A"] = platform::Status::missing({});
    dialogs_.yes_no_answers = {true, true};
    start_with_waiting_folder_call("ABC");
    c.meanwhile(app_->launcher());
    const std::size_t before = dialogs_.shown.size();
    gate_->open();
    ASSERT_TRUE(dialogs_shown(before + 1));
    EXPECT_EQ(dialogs_.shown.back().title, "项目不存在");
    EXPECT_EQ(names(), c.left);
    EXPECT_EQ(read_bytes("shortcuts.json").find("/t/A"), std::string::npos);
    app_->wait_for_off_thread_calls();
    app_.reset();
    interp_.reset();
    dialogs_.shown.clear();
  }
}

TEST_F(WaitingOpenTest, AnAnswerThatComesWhileADialogWaitsIsToldAfterIt) {
  opener_.answers["/t/A"] = platform::Status::failure("调用失败");
  start_with_waiting_folder_call("AB");
  std::size_t shown_while_prompt_open = 0;
  dialogs_.on_show = [&](const ShownDialog& shown) {
    if (shown.kind != "string") return;
    // The call ends while the prompt is open, and the event loop runs as under a real dialog.
    gate_->open();
    app_->wait_for_off_thread_calls();
    tcl({"update"});
    shown_while_prompt_open = dialogs_.shown.size();
  };
  app_->launcher().edit_selected_item();  // cancelled
  EXPECT_EQ(shown_while_prompt_open, 1u);
  ASSERT_TRUE(dialogs_shown(2));
  EXPECT_EQ(dialogs_.shown[1].kind, "error");
  EXPECT_EQ(dialogs_.shown[1].text, "打开失败：\n/t/A\n\n原因：调用失败");
}

}  // namespace
}  // namespace tessarin::testing
