// The window's answer to a later start in its folder: a real Tk window under the display, a real
// claim, and the later start in a thread while the test runs the event loop.

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/single_instance.h"
#include "storage/temp_folder.h"
#include "tk/interp.h"
#include "ui/single_window.h"

namespace tessarin {
namespace {

using namespace std::chrono_literals;

// Starts again in folder and runs the event loop until that start has ended.
platform::ClaimResult start_again(tk::Interp& interp, const std::filesystem::path& folder) {
  auto later = std::async(std::launch::async, [folder] { return platform::claim_folder(folder); });
  while (later.wait_for(0s) != std::future_status::ready) interp.eval_fixed("after 10; update");
  // The start ends on the answer, before the window has moved: let the X server's replies in.
  for (int i = 0; i < 10; ++i) interp.eval_fixed("after 20; update");
  return later.get();
}

class SingleWindow : public ::testing::Test {
 protected:
  testing::TempFolder folder;
  platform::ClaimResult owner = platform::claim_folder(folder.path());  // outlives the window
  tk::Interp interp;
  WindowHandOver hand_over{interp, owner.claim.get()};
};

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

}  // namespace
}  // namespace tessarin
