// The folder claim on Linux: a lock file and a listening Unix socket in a folder only this user
// can enter, both named after the claimed folder's device and inode. The folder follows from the
// user id alone (see claim_places), so every start of this user looks in the same place whatever
// its environment says. The kernel frees the lock when the process ends, however it ends, so a
// killed copy never blocks a later start; the socket is how a later start asks the lock's holder
// to bring its window forward and waits for its answer. The holder watches both names and makes
// them again when a cleaner of the temporary folder removes them, so that a later start still
// finds it. No other user can make or take either: the folder that holds them is checked to be
// this user's own and closed to everybody else, and each side checks that the other runs as this
// user.

#include "platform/claim/folder_claim_linux_for_tests.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/claim/folder_claim.h"

namespace tessarin::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A request: this header, then the requesting start's folder identity, then the end of its
// writing side. The answer: one byte.
constexpr std::string_view kRequestHeader = "tessarin show-window 2\n";
constexpr char kSameFolder = 'y';
constexpr char kOtherFolder = 'n';
// Far above the longest identity ("<device>:<inode>").
constexpr std::size_t kMaxRequestSize = kRequestHeader.size() + 4096;
// How long the running copy keeps a connection that has not sent its whole request. A real start
// sends it together with connecting, so this only drops a start that stalls, or a connection
// that never sends anything.
constexpr std::chrono::milliseconds kRequestTimeout{1000};
// The pause before trying the lock again while its holder is not listening (it is starting, or
// giving up its claim, or making its socket again).
constexpr std::chrono::milliseconds kRetryPause{10};
// How soon the running copy tries again to make its lock file or socket when it could not (the
// folder was taken meanwhile, or a start holds the new lock file for a moment).
constexpr std::chrono::milliseconds kRestoreRetry{1000};
// How often the running copy looks at its files when the system gives it no watch on them.
constexpr std::chrono::milliseconds kCheckWithoutWatch{2000};
// What changes in the claims' folder make the running copy look at its files again.
constexpr uint32_t kFolderEvents =
    IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF;

// Owns a descriptor; closes it when destroyed.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) close(std::exchange(fd_, -1));
  }

 private:
  int fd_;
};

Descriptor new_socket() {
  return Descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

std::string reason_of(const std::string& what, int error) {
  return what + ": " + strerror(error);
}

// Why path may not hold the claim, or nothing when it is a real folder (not a symbolic link) of
// this user that no one else may enter or change.
std::optional<std::string> not_private(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return reason_of(path, errno);
  if (!S_ISDIR(info.st_mode)) return path + " is not a folder";
  if (info.st_uid != geteuid()) return path + " belongs to another user";
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) return path + " is open to other users";
  return std::nullopt;
}

// The longest folder whose socket names fit sun_path (108 bytes with the final NUL), with room for
// "/<device>:<inode>.socket".
constexpr std::size_t kMaxFolderLength = sizeof(sockaddr_un::sun_path) - 1 - 48;

enum class PlaceState { usable, unsafe, failed };

// Makes the claims' folder (mode 0700) when it is missing, and checks that it is private.
PlaceState prepare_place(const std::string& folder, std::string& reason) {
  if (folder.size() > kMaxFolderLength) {
    reason = folder + ": the name is too long for a socket";
    return PlaceState::failed;
  }
  if (mkdir(folder.c_str(), 0700) == 0) {
    chmod(folder.c_str(), 0700);  // whatever the umask took away from the owner
  } else if (errno != EEXIST) {
    reason = reason_of(folder, errno);
    return PlaceState::failed;
  }
  if (const auto problem = not_private(folder)) {
    reason = *problem;
    return PlaceState::unsafe;
  }
  return PlaceState::usable;
}

// A file as the kernel knows it: what stays the same whatever name it goes by.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> id_of_path(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

std::optional<FileId> id_of_descriptor(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// True when path names the file id, not a file made in its place.
bool path_names(const std::string& path, const std::optional<FileId>& id) {
  return id && id_of_path(path) == id;
}

struct SocketName {
  sockaddr_un address{};
  socklen_t length = 0;
};

SocketName socket_name(const std::string& path) {
  SocketName result;
  result.address.sun_family = AF_UNIX;
  memcpy(result.address.sun_path, path.data(), path.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return result;
}

// Only a peer running as this user counts (the folder is private: this guards against a mistake
// or a change of that folder's rights, not a normal case).
bool peer_is_this_user(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
         credentials.uid == geteuid();
}

// True when a process listens on the socket at name (its queue may be full).
bool socket_answers(const SocketName& name) {
  const Descriptor probe = new_socket();
  if (probe.get() < 0) return false;
  return connect(probe.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) == 0 ||
         errno == EAGAIN;
}

// Waits until fd is ready for events or the deadline passes; false at the deadline or on error.
bool wait_for(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd watched{fd, events, 0};
    const int ready = poll(&watched, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Sends all of data on a non-blocking socket by the deadline. Never raises SIGPIPE.
bool send_all(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    const ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      data.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && errno == EAGAIN) {
      if (!wait_for(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

enum class Reading { more, ended, failed };

// Takes what a non-blocking socket has now, without waiting. ended: the peer ended its writing
// side; failed: an error, or more than limit bytes.
Reading read_available(int fd, std::string& out, std::size_t limit) {
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got == 0) return Reading::ended;
    if (got > 0) {
      out.append(buffer, static_cast<std::size_t>(got));
      if (out.size() > limit) return Reading::failed;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return Reading::more;
    } else if (errno != EINTR) {
      return Reading::failed;
    }
  }
}

// Reads from a non-blocking socket until the peer ends its writing side. False when that does not
// happen by the deadline, on an error, or when more than limit bytes come.
bool read_to_end(int fd, std::string& out, std::size_t limit, Clock::time_point deadline) {
  out.clear();
  for (;;) {
    const Reading reading = read_available(fd, out, limit);
    if (reading != Reading::more) return reading == Reading::ended;
    if (!wait_for(fd, POLLIN, deadline)) return false;
  }
}

// True when the peer has closed its connection, not only its writing side.
bool closed_both_ways(int fd) {
  pollfd watched{fd, 0, 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
}

// Reads whatever a non-blocking descriptor holds (events of a watch, expiries of a timer); true
// when there was something.
bool drain(int fd) {
  if (fd < 0) return false;
  bool any = false;
  char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) any = true;
  return any;
}

std::string request_for(const std::string& identity) {
  return std::string(kRequestHeader) + identity;
}

// A descriptor kept open for the moment none is left: closing it lets one waiting start in.
Descriptor reserve_descriptor() {
  return Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
}

// What the running copy has of one claim's files.
struct ClaimFiles {
  std::string folder;
  std::string lock_path;
  std::string socket_path;
};

ClaimFiles files_of(const std::string& folder, const std::string& identity) {
  return {folder, folder + "/" + identity + ".lock", folder + "/" + identity + ".socket"};
}

// Binds and listens on a new socket at path, in place of whatever is left there.
Descriptor listen_at(const std::string& path, std::string& reason) {
  Descriptor listener = new_socket();
  if (listener.get() < 0) {
    reason = reason_of("socket", errno);
    return listener;
  }
  const SocketName name = socket_name(path);
  if ((unlink(path.c_str()) != 0 && errno != ENOENT) ||
      bind(listener.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) != 0 ||
      listen(listener.get(), SOMAXCONN) != 0) {
    reason = reason_of(path, errno);
    listener.reset();
  }
  return listener;
}

// The claim of the running copy. One descriptor (an epoll set) turns readable for everything it
// has to do: a start connecting, a start sending its request, a change in the claims' folder,
// and the timer of requests that are late and of files to make again.
class LinuxFolderClaim final : public FolderClaim {
 public:
  LinuxFolderClaim(ClaimFiles files, std::string identity, Descriptor lock, Descriptor listener,
                   Descriptor events)
      : files_(std::move(files)),
        request_(request_for(identity)),
        lock_(std::move(lock)),
        lock_id_(id_of_descriptor(lock_.get())),
        listener_(std::move(listener)),
        socket_id_(id_of_path(files_.socket_path)),
        folder_id_(id_of_path(files_.folder)),
        events_(std::move(events)),
        watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
        timer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)),
        reserve_(reserve_descriptor()) {
    add_to_events(listener_.get());
    add_to_events(timer_.get());
    if (watch_.get() >= 0 &&
        (watched_folder_ = inotify_add_watch(watch_.get(), files_.folder.c_str(),
                                             kFolderEvents | IN_ONLYDIR)) >= 0) {
      add_to_events(watch_.get());
    } else {
      watch_.reset();
      restore_at_ = Clock::now() + kCheckWithoutWatch;
      arm_timer();
    }
  }
  ~LinuxFolderClaim() override { release(); }

  int request_descriptor() const override { return events_.get(); }

  Requests take_requests() override {
    Requests result;
    if (listener_.get() < 0) return result;
    drain(timer_.get());
    const bool folder_changed = drain(watch_.get());
    result.pause = accept_waiting();
    if (folder_changed || (restore_at_ && Clock::now() >= *restore_at_)) restore();
    read_requests();
    arm_timer();
    result.same_folder = static_cast<int>(waiting_.size());
    return result;
  }

  void answer_requests() override {
    const auto deadline = Clock::now() + kRequestTimeout;
    for (const Descriptor& peer : waiting_) {
      send_all(peer.get(), std::string(1, kSameFolder), deadline);
    }
    waiting_.clear();
    if (reserve_.get() < 0) reserve_ = reserve_descriptor();
  }

  // The running copy brings its own window forward here.
  void publish_window(const std::string& /*native_id*/) override {}

  // The socket goes first, so that a start from now on finds nobody listening and waits for the
  // lock; starts still waiting on the socket see it close unanswered and do the same. A socket
  // that another copy made in its place stays.
  void release() override {
    if (listener_.get() < 0) return;
    if (path_names(files_.socket_path, socket_id_)) unlink(files_.socket_path.c_str());
    pending_.clear();
    waiting_.clear();
    listener_.reset();
    events_.reset();
    watch_.reset();
    timer_.reset();
    lock_.reset();
  }

 private:
  // A start whose request has not come in whole yet.
  struct Pending {
    Descriptor peer;
    Clock::time_point deadline;
    std::string received;
  };

  void add_to_events(int fd) {
    if (fd < 0) return;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(events_.get(), EPOLL_CTL_ADD, fd, &event);
  }

  void remove_from_events(int fd) { epoll_ctl(events_.get(), EPOLL_CTL_DEL, fd, nullptr); }

  // Accepts every start waiting on the socket, without reading anything yet. True when the system
  // refused to hand one over (no descriptor left, or another error): the caller pauses rather
  // than being called again at once.
  bool accept_waiting() {
    for (;;) {
      if (reserve_.get() < 0) reserve_ = reserve_descriptor();
      // Asked first: with no descriptor left, accept fails even when nobody waits.
      pollfd queued{listener_.get(), POLLIN, 0};
      if (poll(&queued, 1, 0) == 0) return false;
      Descriptor peer(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (peer.get() < 0 && (errno == EMFILE || errno == ENFILE) && reserve_.get() >= 0) {
        // No descriptor left for the waiting start: the kept one makes room for it.
        reserve_.reset();
        peer = Descriptor(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      }
      const int error = errno;
      if (peer.get() < 0) {
        if (error == EINTR || error == ECONNABORTED) continue;
        // EAGAIN: nobody else is waiting. Anything else leaves the start queued.
        return error != EAGAIN && error != EWOULDBLOCK;
      }
      if (!peer_is_this_user(peer.get())) continue;
      add_to_events(peer.get());
      pending_.push_back({std::move(peer), Clock::now() + kRequestTimeout, {}});
    }
  }

  // Reads what each pending start has sent so far. A whole request from this folder joins the
  // starts waiting for answer_requests; one from another folder is answered at once; anything
  // else, and a start that is late, is dropped.
  void read_requests() {
    const auto now = Clock::now();
    for (auto pending = pending_.begin(); pending != pending_.end();) {
      const Reading reading =
          read_available(pending->peer.get(), pending->received, kMaxRequestSize);
      if (reading == Reading::more && now < pending->deadline) {
        ++pending;
        continue;
      }
      remove_from_events(pending->peer.get());
      if (reading == Reading::ended) take_request(std::move(pending->peer), pending->received);
      pending = pending_.erase(pending);
    }
  }

  void take_request(Descriptor peer, const std::string& request) {
    if (!request.starts_with(kRequestHeader)) return;
    if (request != request_) {
      send(peer.get(), &kOtherFolder, 1, MSG_NOSIGNAL);
      return;
    }
    if (closed_both_ways(peer.get())) return;  // the start gave up waiting and ended
    waiting_.push_back(std::move(peer));
  }

  // Makes again what was removed of the claim's folder, lock file and socket. A lock file that a
  // start holds for the moment, or a socket that another copy answers on, is left alone and tried
  // again later.
  void restore() {
    restore_at_.reset();
    bool whole = true;
    if (!path_names(files_.folder, folder_id_)) {
      std::string reason;
      if (prepare_place(files_.folder, reason) != PlaceState::usable) {
        std::fprintf(stderr, "tessarin: cannot make the one-window claim again: %s\n",
                     reason.c_str());
        restore_at_ = Clock::now() + kRestoreRetry;
        return;
      }
      folder_id_ = id_of_path(files_.folder);
      if (watch_.get() >= 0) {
        // The old folder may live on under another name: its changes no longer matter.
        inotify_rm_watch(watch_.get(), watched_folder_);
        watched_folder_ =
            inotify_add_watch(watch_.get(), files_.folder.c_str(), kFolderEvents | IN_ONLYDIR);
      }
    }
    if (!path_names(files_.lock_path, lock_id_)) {
      Descriptor fresh(
          open(files_.lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
      const auto fresh_id = fresh.get() >= 0 ? id_of_descriptor(fresh.get()) : std::nullopt;
      if (fresh_id && flock(fresh.get(), LOCK_EX | LOCK_NB) == 0 &&
          path_names(files_.lock_path, fresh_id)) {
        lock_ = std::move(fresh);
        lock_id_ = fresh_id;
      } else {
        whole = false;
      }
    }
    if (!path_names(files_.socket_path, socket_id_)) {
      std::string reason;
      Descriptor fresh;
      if (!socket_answers(socket_name(files_.socket_path))) {
        fresh = listen_at(files_.socket_path, reason);
      }
      if (fresh.get() >= 0) {
        // Starts already queued on the old socket were accepted just before.
        remove_from_events(listener_.get());
        listener_ = std::move(fresh);
        socket_id_ = id_of_path(files_.socket_path);
        add_to_events(listener_.get());
      } else {
        whole = false;
      }
    }
    if (!whole) {
      restore_at_ = Clock::now() + kRestoreRetry;
    } else if (watch_.get() < 0) {
      restore_at_ = Clock::now() + kCheckWithoutWatch;
    }
  }

  // Sets the timer to the next moment something is due: a pending start's deadline, or another
  // look at the files; stops it when nothing is.
  void arm_timer() {
    std::optional<Clock::time_point> next = restore_at_;
    for (const Pending& pending : pending_) {
      if (!next || pending.deadline < *next) next = pending.deadline;
    }
    itimerspec when{};
    if (next) {
      const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
          std::max(next->time_since_epoch(), Clock::duration(1)));
      when.it_value.tv_sec = static_cast<time_t>(since.count() / 1000000000);
      when.it_value.tv_nsec = static_cast<long>(since.count() % 1000000000);
      if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
    }
    timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &when, nullptr);
  }

  ClaimFiles files_;
  std::string request_;
  Descriptor lock_;
  std::optional<FileId> lock_id_;
  Descriptor listener_;
  std::optional<FileId> socket_id_;
  std::optional<FileId> folder_id_;
  Descriptor events_;
  Descriptor watch_;  // inotify on the claims' folder; -1 when the system gives none
  int watched_folder_ = -1;
  Descriptor timer_;
  Descriptor reserve_;
  std::optional<Clock::time_point> restore_at_;
  std::vector<Pending> pending_;
  std::vector<Descriptor> waiting_;  // later starts in this folder, not answered yet
};

enum class Answer { same_folder, other_folder, no_owner, other_user, no_answer, failed };

// Asks the copy listening on the claim's socket to bring its window forward. no_owner: nobody
// listens on the socket (its holder is starting or giving up its claim, or ended), or the holder
// went away without answering.
Answer ask_owner(const SocketName& name, const std::string& identity, Clock::time_point deadline,
                 std::string& reason) {
  const Descriptor fd = new_socket();
  if (fd.get() < 0) {
    reason = reason_of("socket", errno);
    return Answer::failed;
  }
  while (connect(fd.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) != 0) {
    if (errno == ECONNREFUSED || errno == ENOENT) return Answer::no_owner;
    if (errno == EAGAIN) {  // the holder's queue of waiting starts is full
      if (Clock::now() >= deadline) return Answer::no_answer;
      std::this_thread::sleep_for(kRetryPause);
    } else if (errno != EINTR) {
      reason = reason_of("connect", errno);
      return Answer::failed;
    }
  }
  if (!peer_is_this_user(fd.get())) return Answer::other_user;
  if (!send_all(fd.get(), request_for(identity), deadline)) return Answer::no_owner;
  shutdown(fd.get(), SHUT_WR);
  std::string answer;
  if (!read_to_end(fd.get(), answer, 1, deadline)) {
    return Clock::now() >= deadline ? Answer::no_answer : Answer::no_owner;
  }
  if (answer.empty()) return Answer::no_owner;
  return answer[0] == kSameFolder ? Answer::same_folder : Answer::other_folder;
}

ClaimResult outcome(ClaimOutcome kind, std::string reason) {
  return {kind, nullptr, std::move(reason)};
}

const char* const kNoAnswer = "the copy running in this folder did not answer in time";

// What an answer from the claim's socket settles; nothing when nobody listens there.
std::optional<ClaimResult> settled_by(Answer answer, const std::string& socket_path,
                                      const std::string& reason) {
  switch (answer) {
    case Answer::same_folder:
      return outcome(ClaimOutcome::handed_over, "");
    case Answer::other_folder:
      return outcome(ClaimOutcome::unguarded,
                     "the copy holding this folder's claim runs in another folder");
    case Answer::other_user:
      return outcome(ClaimOutcome::refused,
                     "another user listens on this folder's claim: " + socket_path);
    case Answer::no_answer:
      return outcome(ClaimOutcome::no_answer, kNoAnswer);
    case Answer::failed:
      return outcome(ClaimOutcome::unguarded, reason);
    case Answer::no_owner:
      break;
  }
  return std::nullopt;
}

// This process holds the lock at the lock file's name: it listens on the socket from now on.
ClaimResult become_first(const ClaimFiles& files, const std::string& identity, Descriptor lock) {
  std::string reason;
  Descriptor listener = listen_at(files.socket_path, reason);
  if (listener.get() < 0) return outcome(ClaimOutcome::unguarded, reason);
  Descriptor events(epoll_create1(EPOLL_CLOEXEC));
  if (events.get() < 0) return outcome(ClaimOutcome::unguarded, reason_of("epoll", errno));
  return {ClaimOutcome::first,
          std::make_unique<LinuxFolderClaim>(files, identity, std::move(lock), std::move(listener),
                                             std::move(events)),
          ""};
}

// Claims identity in the private folder, or hands over to the copy that holds it there.
ClaimResult claim_in(const std::string& folder, const std::string& identity,
                     std::chrono::milliseconds answer_timeout) {
  const ClaimFiles files = files_of(folder, identity);
  const SocketName name = socket_name(files.socket_path);
  const auto deadline = Clock::now() + answer_timeout;
  std::string reason;
  for (;;) {
    Descriptor lock(open(files.lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
      if (errno == EINTR) continue;
      return outcome(ClaimOutcome::unguarded, reason_of(files.lock_path, errno));
    }
    Answer answer = Answer::no_owner;
    if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only while its name still leads to it: a file removed or replaced after
      // it was opened is no longer the claim.
      if (path_names(files.lock_path, id_of_descriptor(lock.get()))) {
        // A socket that still answers is a running copy's whose lock file was removed from under
        // it: it keeps the folder. Anything else left there is stale.
        answer = ask_owner(name, identity, deadline, reason);
        if (answer == Answer::no_owner) return become_first(files, identity, std::move(lock));
      }
    } else if (errno == EWOULDBLOCK) {
      answer = ask_owner(name, identity, deadline, reason);
    } else if (errno != EINTR) {
      return outcome(ClaimOutcome::unguarded, reason_of(files.lock_path, errno));
    }
    if (auto result = settled_by(answer, files.socket_path, reason)) return std::move(*result);
    // Its holder is starting, giving up its claim, or making its files again: try again.
    if (Clock::now() >= deadline) return outcome(ClaimOutcome::no_answer, kNoAnswer);
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace

std::string folder_identity(const std::filesystem::path& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    throw std::filesystem::filesystem_error("cannot resolve the folder", folder,
                                            std::error_code(errno, std::generic_category()));
  }
  if (!S_ISDIR(info.st_mode)) {
    throw std::filesystem::filesystem_error("cannot resolve the folder", folder,
                                            std::make_error_code(std::errc::not_a_directory));
  }
  return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
}

std::vector<std::string> claim_places() {
  // /tmp comes first: it is there for every start, with a login session or without one (su, a
  // cron job, ssh without a session manager), where /run/user/<uid> exists only while the user
  // has a session. The runtime folder serves when /tmp cannot (another user made our folder
  // there first).
  const std::string uid = std::to_string(geteuid());
  std::vector<std::string> places{"/tmp/tessarin-" + uid};
  const std::string runtime = "/run/user/" + uid;
  if (!not_private(runtime)) places.push_back(runtime + "/tessarin");
  return places;
}

ClaimResult claim_identity_in(const std::vector<std::string>& places, const std::string& identity,
                              std::chrono::milliseconds answer_timeout) {
  std::string unsafe;
  std::string failed;
  for (const std::string& place : places) {
    std::string reason;
    switch (prepare_place(place, reason)) {
      case PlaceState::usable:
        return claim_in(place, identity, answer_timeout);
      case PlaceState::unsafe:
        unsafe += (unsafe.empty() ? "" : "; ") + reason;
        break;
      case PlaceState::failed:
        failed += (failed.empty() ? "" : "; ") + reason;
        break;
    }
  }
  if (!unsafe.empty()) {
    return outcome(ClaimOutcome::refused, "no private folder for the one-window claim: " + unsafe);
  }
  return outcome(ClaimOutcome::unguarded, "no folder for the one-window claim: " + failed);
}

ClaimResult claim_identity(const std::string& identity, std::chrono::milliseconds answer_timeout) {
  return claim_identity_in(claim_places(), identity, answer_timeout);
}

}  // namespace tessarin::platform
