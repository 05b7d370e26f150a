// The window and a later start in its folder, for the tests of the hand-over: a real Tk window
// under the display, a real claim, and the later start in a thread while the test runs the event
// loop.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "platform/claim/folder_claim.h"
#include "support/temp_folder.h"
#include "tk/interp.h"
#include "ui/folder_claim_window.h"

namespace tessarin {

// Starts again in folder and runs the event loop until that start has ended.
inline platform::ClaimResult start_again(tk::Interp& interp, const std::filesystem::path& folder) {
  auto later = std::async(std::launch::async, [folder] { return platform::claim_folder(folder); });
  while (later.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    interp.eval_fixed("after 10; update");
  // The start ends on the answer, before the window has moved: let the window system's replies
  // in.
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

}  // namespace tessarin
