// The system's watch of a file on Linux: inotify on its folder, and on the folder of the file a
// symbolic link in its place leads to, whose descriptor the event loop waits on, so that an idle
// program spends nothing on it. On file systems whose changes inotify may not report (FUSE and
// network file systems: a change made on another machine reaches no local watch), the file's
// stamp is looked at about once a second as well.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "platform/base/descriptor_linux.h"
#include "platform/files/file_change_watch_linux_for_tests.h"
#include "platform/files/file_change_watch_state.h"
#include "tk/file_watch.h"

namespace tessarin::platform {

namespace {

// The folder is watched rather than the file: the file is replaced by renames (ours and sync
// clients'), removed and created again, and a watch on the file itself would end with it.
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

// How often the stamp is looked at where inotify may miss changes.
constexpr int kRemotePollingMs = 1000;

// One watched name: a folder's watch descriptor and the file's name in it.
struct WatchedName {
  int watch = -1;
  std::string name;
};

// The inotify descriptor and the event loop's watch on it; the watch ends before the descriptor
// closes (members are destroyed last to first).
struct Inotify {
  explicit Inotify(int fd) : descriptor(fd) {}
  Descriptor descriptor;
  WatchedName file;    // the file's own name in its folder
  WatchedName target;  // where a link in its place leads, when that is in another folder
  std::filesystem::path target_path;
  std::unique_ptr<tk::FileWatch> watch;
};

std::filesystem::path folder_of(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// Takes every waiting event; true when one is about a watched name, or when events were lost (the
// queue overflowed) and any of them may have been. link_changed: one was about the file's own
// name (a link there may now lead elsewhere).
bool take_events(Inotify& inotify, bool& link_changed) {
  alignas(inotify_event) char buffer[16384];
  bool about_file = false;
  for (;;) {
    const ssize_t count = ::read(inotify.descriptor.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return about_file;
    for (ssize_t at = 0; at < count;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const bool overflow = (event->mask & IN_Q_OVERFLOW) != 0;
      const bool own =
          event->len > 0 && event->wd == inotify.file.watch && inotify.file.name == event->name;
      const bool target =
          event->len > 0 && event->wd == inotify.target.watch && inotify.target.name == event->name;
      if (overflow || own || target) about_file = true;
      if (overflow || own) link_changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

// Watches the folder of where a link in the file's place leads, when that is another folder than
// the file's own; drops the watch of an earlier target. The same folder twice gives inotify's one
// descriptor, which must then stay.
void follow_link(Inotify& inotify, const std::filesystem::path& file) {
  const std::filesystem::path target = link_target(file);
  if (target == inotify.target_path) return;
  if (inotify.target.watch >= 0 && inotify.target.watch != inotify.file.watch) {
    ::inotify_rm_watch(inotify.descriptor.get(), inotify.target.watch);
  }
  inotify.target = {};
  inotify.target_path = target;
  if (target.empty()) return;
  const int watch =
      ::inotify_add_watch(inotify.descriptor.get(), folder_of(target).c_str(), kFolderEvents);
  if (watch >= 0) inotify.target = {watch, target.filename().string()};
}

}  // namespace

std::filesystem::path link_target(const std::filesystem::path& file) {
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {};
  std::error_code error;
  const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
  return error ? std::filesystem::path() : target;
}

bool changes_may_go_unreported(const std::filesystem::path& folder) {
  struct statfs info {};
  if (::statfs(folder.c_str(), &info) != 0) return false;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x65735546UL:  // FUSE (sshfs, rclone, cloud drives)
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x01021997UL:  // 9P (shared folders of virtual machines, WSL)
    case 0x00C36400UL:  // Ceph
    case 0x5346414FUL:  // AFS
    case 0x47504653UL:  // GPFS
    case 0x0BD00BD0UL:  // Lustre
      return true;
    default:
      return false;
  }
}

bool start_system_watch(FileChangeWatch::State& state) {
  const int descriptor = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor < 0) return false;
  auto inotify = std::make_shared<Inotify>(descriptor);
  const std::filesystem::path folder = folder_of(state.file);
  inotify->file = {::inotify_add_watch(descriptor, folder.c_str(), kFolderEvents),
                   state.file.filename().string()};
  if (inotify->file.watch < 0) return false;
  follow_link(*inotify, state.file);
  Inotify& watched = *inotify;
  inotify->watch = std::make_unique<tk::FileWatch>(state.interp, descriptor, [&state, &watched] {
    bool link_changed = false;
    if (take_events(watched, link_changed)) state.call_after(kFileChangeSettleMs);
    if (link_changed) follow_link(watched, state.file);
  });
  const std::filesystem::path target = inotify->target_path;
  if (changes_may_go_unreported(folder) ||
      (!target.empty() && changes_may_go_unreported(folder_of(target)))) {
    state.polling_ms = kRemotePollingMs;
    state.call_after(kRemotePollingMs);
  }
  state.system_watch = std::move(inotify);
  return true;
}

}  // namespace tessarin::platform
