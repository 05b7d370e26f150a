// The system's watch of a file on Linux: inotify on its folder, whose descriptor the event loop
// waits on, so that an idle program spends nothing on it.
#include <sys/inotify.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/descriptor_linux.h"
#include "platform/files/file_change_watch_state.h"
#include "tk/file_watch.h"

namespace tessarin::platform {

namespace {

// The folder is watched rather than the file: the file is replaced by renames (ours and sync
// clients'), removed and created again, and a watch on the file itself would end with it.
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// The inotify descriptor and the event loop's watch on it; the watch ends before the descriptor
// closes (members are destroyed last to first).
struct Inotify {
  explicit Inotify(int fd) : descriptor(fd) {}
  Descriptor descriptor;
  std::unique_ptr<tk::FileWatch> watch;
};

// Takes every waiting event; true when one is about the file named name, or when events were
// lost (the queue overflowed) and any of them may have been.
bool take_events(int descriptor, const std::string& name) {
  alignas(inotify_event) char buffer[16384];
  bool about_file = false;
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return about_file;
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if ((event->mask & IN_Q_OVERFLOW) != 0 || (event->len > 0 && name == event->name)) {
        about_file = true;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace

bool start_system_watch(FileChangeWatch::State& state) {
  const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor < 0) return false;
  auto inotify = std::make_shared<Inotify>(descriptor);
  const std::filesystem::path folder =
      state.file.parent_path().empty() ? std::filesystem::path(".") : state.file.parent_path();
  if (::inotify_add_watch(descriptor, folder.c_str(), kFolderEvents) < 0) return false;
  const std::string name = state.file.filename().string();
  inotify->watch =
      std::make_unique<tk::FileWatch>(state.interp, descriptor, [&state, descriptor, name] {
        if (take_events(descriptor, name)) state.call_after(kFileChangeSettleMs);
      });
  state.system_watch = std::move(inotify);
  return true;
}

}  // namespace tessarin::platform
