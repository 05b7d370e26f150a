// One window per folder: the start-up claim and the window's answer to later starts.

#include "ui/folder_claim_window.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/claim_texts.h"
#include "app/texts.h"
#include "platform/desktop/startup_notice.h"

namespace tessarin {

namespace {

// Brings the main window forward. With a modal dialog open (it holds the grab), the dialog is
// raised above the main window and gets the focus back, as it had it; otherwise the keyboard goes
// on to the list where the window keeps it there.
constexpr const char* kBringForward = R"(apply {{} {
  set top .
  set grabbed [grab current .]
  if {$grabbed ne ""} {set top [winfo toplevel $grabbed]}
  # The widget that had the focus, read before the window comes back: a window restored from
  # the task bar may first give the focus to its top level itself.
  set target [focus -lastfor $top]
  if {$target eq $top && [focus] ne "" && [winfo toplevel [focus]] eq $top} {set target [focus]}
  wm deiconify .
  raise .
  if {$top ne "."} {raise $top}
  focus -force $target
  if {[info commands ::tessarin::keyboard_home_later] ne ""} {::tessarin::keyboard_home_later 0}
}})";

}  // namespace

void bring_window_forward(tk::Interp& interp) {
  interp.eval_fixed(kBringForward);
}

FolderStart claim_working_folder() {
  platform::ClaimResult result = platform::claim_folder(".");
  FolderStart start;
  switch (result.outcome) {
    case platform::ClaimOutcome::first:
      start.claim = std::move(result.claim);
      break;
    case platform::ClaimOutcome::handed_over:
      // The running copy answers once it asked for the foreground: whether the desktop gives it
      // is the desktop's choice.
      std::printf(
          "tessarin: already running in this folder; its window was asked to come forward\n");
      start.run = false;
      break;
    case platform::ClaimOutcome::no_answer:
    case platform::ClaimOutcome::refused:
      std::fprintf(stderr, "tessarin: not started: %s\n", result.reason.c_str());
      start.run = false;
      start.exit_status = 1;
      start.failure = result.outcome == platform::ClaimOutcome::refused
                          ? texts::kClaimRefused
                          : texts::kRunningCopyNoAnswer;
      start.reason = texts::claim_reason_text(result);
      break;
    case platform::ClaimOutcome::unguarded:
      std::fprintf(stderr, "tessarin: starting without the one-window guard: %s\n",
                   result.reason.c_str());
      start.unguarded_reason = texts::claim_reason_text(result);
      break;
  }
  return start;
}

void tell_unguarded_start(tk::Interp& interp, Dialogs& dialogs,
                          const std::string& unguarded_reason) {
  if (unguarded_reason.empty()) return;
  interp.create_command("::tessarin::tell_unguarded_start", [&dialogs, unguarded_reason](
                                                                const std::vector<std::string>&) {
    dialogs.show_info(texts::kNoticeTitle, texts::unguarded_start_message(unguarded_reason));
    return std::string();
  });
  interp.eval_fixed("after idle ::tessarin::tell_unguarded_start");
}

// Shared with the commands and the watch, which the interpreter may call after the object is gone.
struct WindowHandOver::State {
  platform::FolderClaim* claim = nullptr;  // null once given up
  std::optional<tk::FileWatch> watch;
  std::unique_ptr<platform::LaterStarts> later_starts;
  std::string startup_id;  // the activation token of a start waiting for its answer
};

namespace {

// How long the watch rests after the system refused to hand over a waiting start.
constexpr std::chrono::milliseconds kPauseAfterRefusal{200};

}  // namespace

WindowHandOver::WindowHandOver(tk::Interp& interp, platform::FolderClaim* claim)
    : state_(std::make_shared<State>()) {
  if (claim == nullptr) return;
  state_->claim = claim;
  const std::weak_ptr<State> weak = state_;
  // Where later starts bring the window forward themselves, they need to know which window;
  // Tk gives the native id once the window is mapped, and again whenever it is remade.
  interp.create_command("::tessarin::publish_main_window",
                        [weak](const std::vector<std::string>& args) {
                          const auto state = weak.lock();
                          if (state && state->claim && !args.empty()) {
                            state->claim->publish_window(args.front());
                          }
                          return std::string();
                        });
  interp.eval_fixed(
      R"(bind . <Map> {+if {"%W" eq "."} {::tessarin::publish_main_window [wm frame .]}})");
  // The claim goes before the window does (Tk runs <Destroy> bindings before the window is
  // removed from the screen).
  interp.create_command("::tessarin::give_up_claim", [weak](const std::vector<std::string>&) {
    if (const auto state = weak.lock(); state && state->claim) {
      state->watch.reset();
      state->later_starts.reset();
      std::exchange(state->claim, nullptr)->release();
    }
    return std::string();
  });
  interp.eval_fixed(R"(bind . <Destroy> {+if {"%W" eq "."} ::tessarin::give_up_claim})");
  // Where a later start only asks (Windows), this copy brings its window forward when asked.
  state_->later_starts = platform::listen_for_later_starts(interp, [weak, &interp] {
    const auto state = weak.lock();
    if (state && state->claim && interp.main_window_exists()) bring_window_forward(interp);
  });
  if (claim->request_descriptor() < 0) return;
  // Brings the window forward, then answers: run when the event loop is idle, so that what came
  // before the request (a close of the window) is done first.
  interp.create_command("::tessarin::answer_later_starts",
                        [weak, &interp](const std::vector<std::string>&) {
                          const auto state = weak.lock();
                          if (!state || !state->claim || !interp.main_window_exists()) {
                            return std::string();
                          }
                          // The token goes on the window before it is raised and focused, so
                          // that the desktop lets it come forward; the launch then ends.
                          const std::string startup_id = std::exchange(state->startup_id, {});
                          platform::adopt_startup_id(interp, startup_id);
                          bring_window_forward(interp);
                          platform::end_startup_feedback(interp, startup_id);
                          state->claim->answer_requests();
                          return std::string();
                        });
  state_->watch.emplace(interp, claim->request_descriptor(), [weak, &interp] {
    const auto state = weak.lock();
    if (!state || !state->claim) return;
    const platform::FolderClaim::Requests requests = state->claim->take_requests();
    if (!requests.startup_id.empty()) state->startup_id = requests.startup_id;
    if (requests.same_folder > 0) {
      interp.eval_fixed(
          "after cancel ::tessarin::answer_later_starts; after idle "
          "::tessarin::answer_later_starts");
    }
    if (requests.pause) state->watch->pause(kPauseAfterRefusal);
  });
}

WindowHandOver::~WindowHandOver() {
  state_->watch.reset();
  state_->later_starts.reset();
}

}  // namespace tessarin
