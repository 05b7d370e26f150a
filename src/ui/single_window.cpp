// One window per folder: the start-up claim and the window's answer to later starts.

#include "ui/single_window.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tessarin {

namespace {

// Brings the main window forward. With a modal dialog open (it holds the grab), the dialog is
// raised above the main window and gets the focus back, as it had it.
constexpr const char* kBringForward = R"(apply {{} {
  wm deiconify .
  raise .
  set top .
  set grabbed [grab current .]
  if {$grabbed ne ""} {
    set top [winfo toplevel $grabbed]
    raise $top
  }
  focus -force [focus -lastfor $top]
}})";

}  // namespace

FolderStart claim_working_folder() {
  platform::ClaimResult result = platform::claim_folder(".");
  FolderStart start;
  switch (result.outcome) {
    case platform::ClaimOutcome::first:
      start.claim = std::move(result.claim);
      break;
    case platform::ClaimOutcome::handed_over:
      std::printf("tessarin: already running in this folder; its window was brought forward\n");
      start.run = false;
      break;
    case platform::ClaimOutcome::no_answer:
      std::fprintf(stderr, "tessarin: not started: %s\n", result.reason.c_str());
      start.run = false;
      start.exit_status = 1;
      start.reason = result.reason;
      break;
    case platform::ClaimOutcome::unguarded:
      std::fprintf(stderr, "tessarin: starting without the one-window guard: %s\n",
                   result.reason.c_str());
      break;
  }
  return start;
}

WindowHandOver::WindowHandOver(tk::Interp& interp, platform::FolderClaim* claim) {
  if (claim == nullptr) return;
  // Where later starts bring the window forward themselves, they need to know which window;
  // Tk gives the native id once the window is mapped, and again whenever it is remade.
  interp.create_command("::tessarin::publish_main_window",
                        [claim](const std::vector<std::string>& args) {
                          if (!args.empty()) claim->publish_window(args.front());
                          return std::string();
                        });
  interp.eval_fixed(
      R"(bind . <Map> {+if {"%W" eq "."} {::tessarin::publish_main_window [wm frame .]}})");
  if (claim->request_descriptor() >= 0) {
    watch_.emplace(interp, claim->request_descriptor(), [&interp, claim] {
      if (claim->take_requests() > 0) interp.eval_fixed(kBringForward);
    });
  }
}

}  // namespace tessarin
