// A one-shot timer of the event loop, through Tcl's notifier.
#include "tk/timer.h"

#include <tcl.h>

#include <utility>

namespace tessarin::tk {

Timer::Timer(Interp& interp, std::function<void()> on_time)
    : interp_(interp), on_time_(std::move(on_time)) {}

Timer::~Timer() {
  cancel();
}

void Timer::start(int delay_ms) {
  // Otherwise a second start would overwrite token_, and the earlier run could no longer be
  // cancelled, even by the destructor.
  cancel();
  token_ = Tcl_CreateTimerHandler(delay_ms, &Timer::on_fire, this);
}

void Timer::cancel() {
  if (token_ == nullptr) return;
  Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(token_));
  token_ = nullptr;
}

void Timer::on_fire(void* data) {
  auto* timer = static_cast<Timer*>(data);
  // Cleared before on_time_ runs, so a start() made inside it keeps its new token.
  timer->token_ = nullptr;
  Interp::run_event_handler(timer->interp_.raw(), timer->on_time_);
}

}  // namespace tessarin::tk
