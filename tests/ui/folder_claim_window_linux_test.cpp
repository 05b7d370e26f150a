// The window's answer to a later start in its folder under X11, where the window brings itself
// forward: a hidden window comes back, a dialog is raised above a main window raised over it, and
// a start that arrives while the window is closing is not answered by it.
#include <poll.h>

#include "folder_claim_window_fixture.h"

namespace tessarin {
namespace {

TEST_F(SingleWindow, AHiddenWindowComesBackRaisedWithTheFocusWhereItWas) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first);
  interp.eval_fixed(R"(
    entry .name
    entry .path
    pack .name .path
    toplevel .other
    update
    focus -force .path
    wm withdraw .
    raise .other
    update
  )");
  ASSERT_EQ(interp.eval_fixed("wm state .").str(), "withdrawn");

  const platform::ClaimResult later = start_again(interp, folder.path());
  EXPECT_EQ(later.outcome, platform::ClaimOutcome::handed_over) << later.reason;
  EXPECT_EQ(interp.eval_fixed("wm state .").str(), "normal");
  EXPECT_EQ(interp.eval_fixed("winfo ismapped .").str(), "1");
  EXPECT_EQ(interp.eval_fixed("wm stackorder .").str(), ".other .");
  EXPECT_EQ(interp.eval_fixed("focus").str(), ".path");
}

TEST_F(SingleWindow, AnOpenDialogStaysAboveTheWindowAndKeepsTheFocus) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first);
  // A modal prompt as the program's dialogs make it: transient, with a grab and an entry.
  interp.eval_fixed(R"(
    entry .name
    pack .name
    toplevel .prompt
    wm transient .prompt .
    entry .prompt.text
    pack .prompt.text
    update
    grab .prompt
    focus -force .prompt.text
    raise .
    focus -force .name
    update
  )");
  ASSERT_EQ(interp.eval_fixed("wm stackorder .").str(), ".prompt .");

  const platform::ClaimResult later = start_again(interp, folder.path());
  EXPECT_EQ(later.outcome, platform::ClaimOutcome::handed_over) << later.reason;
  EXPECT_EQ(interp.eval_fixed("wm stackorder .").str(), ". .prompt");
  EXPECT_EQ(interp.eval_fixed("focus").str(), ".prompt.text");
}

TEST_F(SingleWindow, AStartThatArrivesAfterTheCloseRunsOnItsOwn) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first) << owner.reason;
  interp.eval_fixed("update");
  // The close comes first, the later start's request right after it, before the event loop
  // runs: the window is gone by the time the request is looked at.
  interp.eval_fixed("after 0 {destroy .}");
  const std::filesystem::path path = folder.path();
  auto later = std::async(std::launch::async,
                          [path] { return platform::claim_folder(path, std::chrono::seconds(5)); });
  pollfd waiting{owner.claim->request_descriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 5000), 1) << "the later start did not ask";
  while (later.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    interp.eval_fixed("after 10; update");
  }
  const platform::ClaimResult result = later.get();
  EXPECT_EQ(result.outcome, platform::ClaimOutcome::first) << result.reason;
}

}  // namespace
}  // namespace tessarin
