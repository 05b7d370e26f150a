// Counting the writes of a file on Linux: inotify reports each rename onto it and each close of
// it after writing, in the call that did it.
#include <sys/inotify.h>
#include <unistd.h>

#include <stdexcept>

#include "write_counter.h"

namespace tessarin::testing {

struct WriteCounter::Watch {
  std::string name;
  int fd = -1;
  int count = 0;
};

WriteCounter::WriteCounter(const std::filesystem::path& folder, std::string name)
    : watch_(std::make_unique<Watch>()) {
  watch_->name = std::move(name);
  watch_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_->fd < 0 ||
      inotify_add_watch(watch_->fd, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
    if (watch_->fd >= 0) close(watch_->fd);
    throw std::runtime_error("cannot watch " + folder.string());
  }
}

WriteCounter::~WriteCounter() {
  close(watch_->fd);
}

int WriteCounter::count() {
  alignas(inotify_event) char buffer[8192];
  ssize_t length;
  while ((length = read(watch_->fd, buffer, sizeof buffer)) > 0) {
    for (char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && watch_->name == event->name) ++watch_->count;
      at += sizeof(inotify_event) + event->len;
    }
  }
  return watch_->count;
}

}  // namespace tessarin::testing
