// Runs C++ code from the event loop whenever a descriptor turns readable.
#pragma once

#include <chrono>
#include <functional>

#include "tk/interp.h"

namespace tessarin::tk {

// While it exists, the event loop of interp calls on_readable each time descriptor has data or a
// connection waiting (on_readable must take it, or it is called again at once). An exception
// thrown by on_readable becomes a background error of interp, never a crash. Tcl watches
// descriptors only on Unix-like systems: elsewhere the constructor throws std::logic_error.
class FileWatch {
 public:
  FileWatch(Interp& interp, int descriptor, std::function<void()> on_readable);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Stops watching for duration, then watches again: for a descriptor whose waiting data cannot be
  // taken for the moment. May be called from on_readable.
  void pause(std::chrono::milliseconds duration);

 private:
  static void on_event(void* data, int mask);
  static void on_resume(void* data);
  Interp& interp_;
  int descriptor_;
  std::function<void()> on_readable_;
  void* resume_timer_ = nullptr;  // set while paused
};

}  // namespace tessarin::tk
