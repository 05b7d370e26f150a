// The timer of a file change watch, through Tcl's notifier: it waits for a burst of changes to
// end, or looks at the file twice a second where the system tells of none.
#include <tcl.h>

#include <exception>

#include "platform/file_change_watch.h"
#include "platform/file_change_watch_state.h"

namespace tessarin::platform {

namespace {

// Often enough that a change shows within about a second, redrawing included.
constexpr int kPollingMs = 500;

void on_timer(void* data) {
  auto* state = static_cast<FileChangeWatch::State*>(data);
  state->timer = nullptr;
  if (state->polling_ms > 0) state->call_after(state->polling_ms);
  Tcl_Interp* interp = state->interp.raw();
  try {
    state->on_change();
    return;
  } catch (const std::exception& error) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(error.what(), -1));
  } catch (...) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj("unknown C++ exception", -1));
  }
  Tcl_BackgroundException(interp, TCL_ERROR);
}

}  // namespace

FileChangeWatch::State::~State() {
  if (timer != nullptr) Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(timer));
}

void FileChangeWatch::State::call_after(int delay_ms) {
  if (timer != nullptr) Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(timer));
  timer = Tcl_CreateTimerHandler(delay_ms, &on_timer, this);
}

FileChangeWatch::FileChangeWatch(tk::Interp& interp, const std::filesystem::path& file,
                                 std::function<void()> on_change)
    : state_(std::make_unique<State>(interp, file, std::move(on_change))) {
  if (!start_system_watch(*state_)) {
    state_->polling_ms = kPollingMs;
    state_->call_after(kPollingMs);
  }
}

FileChangeWatch::~FileChangeWatch() {
  // The system's watch goes first: it calls into the timer part.
  state_->system_watch.reset();
}

}  // namespace tessarin::platform
