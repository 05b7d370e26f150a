// Descriptor watches through Tcl's notifier, which on Unix-like systems waits on descriptors.

#include <tcl.h>

#include <exception>
#include <utility>

#include "tk/file_watch.h"

namespace tessarin::tk {

FileWatch::FileWatch(Interp& interp, int descriptor, std::function<void()> on_readable)
    : interp_(interp), descriptor_(descriptor), on_readable_(std::move(on_readable)) {
  Tcl_CreateFileHandler(descriptor_, TCL_READABLE, &FileWatch::on_event, this);
}

FileWatch::~FileWatch() {
  // Exactly one of the two handlers is registered at a time, and resume_timer_ tells which;
  // removing it leaves Tcl no pointer to the destroyed watch.
  if (resume_timer_ != nullptr) {
    Tcl_DeleteTimerHandler(static_cast<Tcl_TimerToken>(resume_timer_));
  } else {
    Tcl_DeleteFileHandler(descriptor_);
  }
}

void FileWatch::pause(std::chrono::milliseconds duration) {
  // A pause during a pause keeps the first deadline: 500 ms asked for 100 ms into a 200 ms pause
  // still resumes at 200 ms.
  if (resume_timer_ != nullptr) return;
  Tcl_DeleteFileHandler(descriptor_);
  resume_timer_ =
      Tcl_CreateTimerHandler(static_cast<int>(duration.count()), &FileWatch::on_resume, this);
}

void FileWatch::on_resume(void* data) {
  auto* watch = static_cast<FileWatch*>(data);
  // The timer has fired, so its token is spent; left set, it would make later pauses return at
  // once.
  watch->resume_timer_ = nullptr;
  Tcl_CreateFileHandler(watch->descriptor_, TCL_READABLE, &FileWatch::on_event, watch);
}

void FileWatch::on_event(void* data, int /*mask*/) {
  auto* watch = static_cast<FileWatch*>(data);
  Interp::run_event_handler(watch->interp_.raw(), watch->on_readable_);
}

}  // namespace tessarin::tk
