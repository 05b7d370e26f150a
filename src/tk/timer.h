// Runs C++ code from the event loop once a delay has passed.
#pragma once

#include <functional>

#include "tk/interp.h"

namespace tessarin::tk {

// A one-shot timer of interp's event loop. on_time runs from the event loop after the delay
// given to start(); an exception it throws becomes a background error of interp, never a crash.
// Destroying the timer cancels a pending run.
class Timer {
 public:
  Timer(Interp& interp, std::function<void()> on_time);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Runs on_time once after delay_ms, in place of any run still pending. May be called from
  // on_time.
  void start(int delay_ms);
  void cancel();

 private:
  static void on_fire(void* data);
  Interp& interp_;
  std::function<void()> on_time_;
  void* token_ = nullptr;  // the Tcl_TimerToken while a run is pending
};

}  // namespace tessarin::tk
