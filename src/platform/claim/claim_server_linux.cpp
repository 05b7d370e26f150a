// The running copy's side of the Linux folder claim: it answers later starts on its socket, and,
// for a claim kept in a folder, makes its lock file, socket and folder again when a cleaner of the
// temporary folder removes them.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/timerfd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/claim/folder_claim_linux_parts.h"

namespace tessarin::platform::claim_detail {
namespace {

// How soon the running copy tries again to make its lock file or socket when it could not (the
// folder was taken meanwhile, or a start holds the new lock file for a moment).
constexpr std::chrono::milliseconds kRestoreRetry{1000};
// How often the running copy looks at its files when the system gives it no watch on them.
constexpr std::chrono::milliseconds kCheckWithoutWatch{2000};
// What changes in the claims' folder make the running copy look at its files again.
constexpr uint32_t kFolderEvents =
    IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF;

// A descriptor kept open for the moment none is left: closing it lets one waiting start in.
Descriptor reserve_descriptor() {
  return Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
}

// The claim of the running copy. One descriptor (an epoll set) turns readable for everything it
// has to do: a start connecting, a start sending its request, a change in the claims' folder,
// and the timer of requests that are late and of files to make again.
class LinuxFolderClaim final : public FolderClaim {
 public:
  LinuxFolderClaim(ClaimFiles files, std::string identity, Descriptor lock, Descriptor listener,
                   Descriptor events)
      : files_(std::move(files)),
        identity_(std::move(identity)),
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
    if (files_.folder.empty()) {
      watch_.reset();  // an abstract socket alone: no files that a cleaner could remove
    } else if (watch_.get() >= 0 &&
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
    read_requests(result.startup_id);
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
  // else, and a start that is late, is dropped. startup_id: the token of the last start of this
  // folder that brought one.
  void read_requests(std::string& startup_id) {
    const auto now = Clock::now();
    for (auto pending = pending_.begin(); pending != pending_.end();) {
      const Reading reading =
          read_available(pending->peer.get(), pending->received, kMaxRequestSize);
      if (reading == Reading::more && now < pending->deadline) {
        ++pending;
        continue;
      }
      remove_from_events(pending->peer.get());
      if (reading == Reading::ended) {
        take_request(std::move(pending->peer), pending->received, startup_id);
      }
      pending = pending_.erase(pending);
    }
  }

  // Any request with the header that is not a whole one of this folder counts as another
  // folder's, as older copies answer a token they do not know: the start then asks without it.
  void take_request(Descriptor peer, const std::string& request, std::string& startup_id) {
    if (!request.starts_with(kRequestHeader)) return;
    const std::optional<Request> parsed = parse_request(request);
    if (!parsed || parsed->identity != identity_) {
      send(peer.get(), &kOtherFolder, 1, MSG_NOSIGNAL);
      return;
    }
    if (closed_both_ways(peer.get())) return;  // the start gave up waiting and ended
    if (!parsed->startup_id.empty()) startup_id = parsed->startup_id;
    waiting_.push_back(std::move(peer));
  }

  // Makes again what was removed of the claim's folder, lock file and socket. A lock file that a
  // start holds for the moment, or a socket that another copy answers on, is left alone and tried
  // again later.
  void restore() {
    restore_at_.reset();
    bool whole = true;
    if (!path_names(files_.folder, folder_id_)) {
      Failure failure;
      if (prepare_place(files_.folder, failure) != PlaceState::usable) {
        std::fprintf(stderr, "tessarin: cannot make the one-window claim again: %s\n",
                     failure.reason.c_str());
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
      Failure failure;
      Descriptor fresh;
      if (!socket_answers(socket_name(files_.socket_path))) {
        fresh = listen_at(files_.socket_path, failure);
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
  std::string identity_;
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

}  // namespace

std::unique_ptr<FolderClaim> make_running_claim(ClaimFiles files, std::string identity,
                                                Descriptor lock, Descriptor listener,
                                                Descriptor events) {
  return std::make_unique<LinuxFolderClaim>(std::move(files), std::move(identity), std::move(lock),
                                            std::move(listener), std::move(events));
}

}  // namespace tessarin::platform::claim_detail
