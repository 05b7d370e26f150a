// Descriptor watches on Windows: Tcl's notifier there has none, and nothing on Windows needs one
// (the folder claim hands out no descriptor there).

#include <stdexcept>

#include "tk/file_watch.h"

namespace tessarin::tk {

FileWatch::FileWatch(Interp& interp, int descriptor, std::function<void()> on_readable)
    : interp_(interp), descriptor_(descriptor), on_readable_(std::move(on_readable)) {
  throw std::logic_error("Tcl cannot watch descriptors on Windows");
}

FileWatch::~FileWatch() = default;

void FileWatch::pause(std::chrono::milliseconds /*duration*/) {}

void FileWatch::on_event(void* /*data*/, int /*mask*/) {}

void FileWatch::on_resume(void* /*data*/) {}

}  // namespace tessarin::tk
