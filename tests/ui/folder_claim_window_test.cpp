// The window's claim on its folder on every system: a window that closes gives up the claim
// before it goes, so that a start made at that moment runs on its own instead of handing over to
// a window that is going.
#include "folder_claim_window_fixture.h"

namespace tessarin {
namespace {

using namespace std::chrono_literals;

TEST_F(SingleWindow, AClosedWindowHasGivenUpTheClaimBeforeItWent) {
  ASSERT_EQ(owner.outcome, platform::ClaimOutcome::first) << owner.reason;
  interp.eval_fixed("update");
  // The event loop does not run again: whatever frees the folder happened while the window went.
  interp.eval_fixed("destroy .");
  const std::filesystem::path path = folder.path();
  const platform::ClaimResult next =
      std::async(std::launch::async, [path] { return platform::claim_folder(path, 2s); }).get();
  EXPECT_EQ(next.outcome, platform::ClaimOutcome::first) << next.reason;
}

}  // namespace
}  // namespace tessarin
