// The window's answer to a later start in its folder on Windows, where the later start restores
// and raises the window itself: a minimised window comes back with the focus where it was, and a
// dialog open in it comes back above it with the focus.
#include "folder_claim_window_fixture.h"

namespace tessarin {
namespace {

class MinimisedWindow : public SingleWindow {
 protected:
  // Builds the window with script, minimises it, and starts again in the folder.
  void minimise_and_start_again(const char* script) {
    ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first);
    interp.eval_fixed(script);
    interp.eval_fixed("update; wm iconify .; update");
    ASSERT_EQ(interp.eval_fixed("wm state .").str(), "iconic");
    const platform::ClaimResult later = start_again(interp, folder.path());
    EXPECT_EQ(later.outcome, platform::ClaimOutcome::handed_over) << later.reason;
    EXPECT_EQ(interp.eval_fixed("wm state .").str(), "normal");
  }
};

TEST_F(MinimisedWindow, ComesBackWithTheFocusWhereItWas) {
  minimise_and_start_again(R"(
    entry .name
    entry .path
    pack .name .path
    update
    focus -force .path
  )");
  EXPECT_EQ(interp.eval_fixed("winfo ismapped .").str(), "1");
  EXPECT_EQ(interp.eval_fixed("focus").str(), ".path");
}

// A transient dialog stays above its window on Windows and is minimised with it.
TEST_F(MinimisedWindow, AnOpenDialogComesBackAboveTheWindowAndKeepsTheFocus) {
  // A modal prompt as the program's dialogs make it: transient, with a grab and an entry.
  minimise_and_start_again(R"(
    entry .name
    pack .name
    toplevel .prompt
    wm transient .prompt .
    entry .prompt.text
    pack .prompt.text
    update
    grab .prompt
    focus -force .prompt.text
  )");
  EXPECT_EQ(interp.eval_fixed("winfo ismapped .prompt").str(), "1");
  EXPECT_EQ(interp.eval_fixed("wm stackorder .").str(), ". .prompt");
  EXPECT_EQ(interp.eval_fixed("focus").str(), ".prompt.text");
}

}  // namespace
}  // namespace tessarin
