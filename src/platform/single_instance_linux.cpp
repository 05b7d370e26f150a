// The folder claim on Linux: a lock file and a listening Unix socket in a folder only this user
// can enter (the session's $XDG_RUNTIME_DIR, else a folder of our own under the temporary
// folder), both named after the claimed folder's device and inode. The kernel frees the lock when
// the process ends, however it ends, so a killed copy never blocks a later start; the socket is
// how a later start asks the lock's holder to bring its window forward and waits for its answer.
// No other user can make or take either: the folder that holds them is checked to be this user's
// own and closed to everybody else, and each side checks that the other runs as this user.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/single_instance.h"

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
// How long the running copy waits for a request after accepting its connection. A real start sends
// it together with connecting, so this only limits a start that stalls.
constexpr std::chrono::milliseconds kRequestTimeout{1000};
// The pause before trying the lock again while its holder is not listening (it is starting, or
// giving up its claim).
constexpr std::chrono::milliseconds kRetryPause{10};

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

// The folder of this user's claims: "$XDG_RUNTIME_DIR/tessarin" when the session's runtime folder
// is set and private, else "<temporary folder>/tessarin-<uid>" ($TMPDIR, by default /tmp). Creates
// it (mode 0700) when missing. Sets reason and gives "" when there is none that is safe.
std::string claims_folder(std::string& reason) {
  std::vector<std::string> candidates;
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/' && !not_private(runtime)) {
    candidates.push_back(std::string(runtime) + "/tessarin");
  }
  const char* temporary = getenv("TMPDIR");
  const std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
  candidates.push_back(base + "/tessarin-" + std::to_string(geteuid()));
  for (const std::string& folder : candidates) {
    if (folder.size() > kMaxFolderLength) {
      reason = folder + ": the name is too long for a socket";
      continue;
    }
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = reason_of(folder, errno);
      continue;
    }
    if (const auto problem = not_private(folder)) {
      reason = *problem;
      continue;
    }
    return folder;
  }
  return "";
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

// Reads from a non-blocking socket until the peer ends its writing side. False when that does not
// happen by the deadline, on an error, or when more than limit bytes come.
bool read_to_end(int fd, std::string& out, std::size_t limit, Clock::time_point deadline) {
  out.clear();
  char buffer[4096];
  for (;;) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got == 0) return true;
    if (got > 0) {
      out.append(buffer, static_cast<std::size_t>(got));
      if (out.size() > limit) return false;
    } else if (errno == EINTR) {
      continue;
    } else if (errno != EAGAIN || !wait_for(fd, POLLIN, deadline)) {
      return false;
    }
  }
}

// True when the peer has closed its connection, not only its writing side.
bool closed_both_ways(int fd) {
  pollfd watched{fd, 0, 0};
  return poll(&watched, 1, 0) == 1 && (watched.revents & POLLHUP) != 0;
}

std::string request_for(const std::string& identity) {
  return std::string(kRequestHeader) + identity;
}

// A descriptor kept open for the moment none is left: closing it lets one waiting start in.
Descriptor reserve_descriptor() {
  return Descriptor(open("/dev/null", O_RDONLY | O_CLOEXEC));
}

class LinuxFolderClaim final : public FolderClaim {
 public:
  LinuxFolderClaim(Descriptor lock, Descriptor listener, std::string socket_path,
                   std::string identity)
      : lock_(std::move(lock)),
        listener_(std::move(listener)),
        socket_path_(std::move(socket_path)),
        request_(request_for(identity)),
        reserve_(reserve_descriptor()) {}
  ~LinuxFolderClaim() override { release(); }

  int request_descriptor() const override { return listener_.get(); }

  Requests take_requests() override {
    Requests result;
    while (listener_.get() >= 0) {
      if (reserve_.get() < 0) reserve_ = reserve_descriptor();
      // Asked first: with no descriptor left, accept fails even when nobody waits.
      pollfd queued{listener_.get(), POLLIN, 0};
      if (poll(&queued, 1, 0) == 0) break;
      Descriptor peer(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (peer.get() < 0 && (errno == EMFILE || errno == ENFILE) && reserve_.get() >= 0) {
        // No descriptor left for the waiting start: the kept one makes room for it.
        reserve_.reset();
        peer = Descriptor(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      }
      const int error = errno;
      if (peer.get() < 0) {
        if (error == EINTR || error == ECONNABORTED) continue;
        // EAGAIN: nobody else is waiting. Anything else leaves the start queued: the caller
        // pauses rather than being called again at once.
        result.pause = error != EAGAIN && error != EWOULDBLOCK;
        break;
      }
      if (!peer_is_this_user(peer.get())) continue;
      const auto deadline = Clock::now() + kRequestTimeout;
      std::string request;
      if (!read_to_end(peer.get(), request, kMaxRequestSize, deadline)) continue;
      if (!request.starts_with(kRequestHeader)) continue;
      if (request != request_) {
        send_all(peer.get(), std::string(1, kOtherFolder), deadline);
        continue;
      }
      if (closed_both_ways(peer.get())) continue;  // the start gave up waiting and ended
      waiting_.push_back(std::move(peer));
    }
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
  // lock; starts still waiting on the socket see it close unanswered and do the same.
  void release() override {
    if (listener_.get() < 0) return;
    unlink(socket_path_.c_str());
    waiting_.clear();
    listener_.reset();
    lock_.reset();
  }

 private:
  Descriptor lock_;
  Descriptor listener_;
  std::string socket_path_;
  std::string request_;
  Descriptor reserve_;
  std::vector<Descriptor> waiting_;  // later starts in this folder, not answered yet
};

enum class Answer { same_folder, other_folder, no_owner, other_user, no_answer, failed };

// Asks the copy that holds the lock to bring its window forward. no_owner: nobody listens on the
// socket (its holder is starting or giving up its claim, or ended), or the holder went away
// without answering.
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

ClaimResult claim_identity(const std::string& identity, std::chrono::milliseconds answer_timeout) {
  std::string reason;
  const std::string folder = claims_folder(reason);
  if (folder.empty()) {
    return outcome(ClaimOutcome::refused, "no private folder for the one-window claim: " + reason);
  }
  const std::string lock_path = folder + "/" + identity + ".lock";
  const std::string socket_path = folder + "/" + identity + ".socket";
  const SocketName name = socket_name(socket_path);
  Descriptor lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (lock.get() < 0) return outcome(ClaimOutcome::refused, reason_of(lock_path, errno));
  const auto deadline = Clock::now() + answer_timeout;
  for (;;) {
    if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // Ours: a socket left by a copy that ended goes, and this copy listens in its place.
      Descriptor listener = new_socket();
      if (listener.get() < 0) return outcome(ClaimOutcome::unguarded, reason_of("socket", errno));
      if (unlink(socket_path.c_str()) != 0 && errno != ENOENT) {
        return outcome(ClaimOutcome::unguarded, reason_of(socket_path, errno));
      }
      if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) !=
              0 ||
          listen(listener.get(), SOMAXCONN) != 0) {
        return outcome(ClaimOutcome::unguarded, reason_of(socket_path, errno));
      }
      return {ClaimOutcome::first,
              std::make_unique<LinuxFolderClaim>(std::move(lock), std::move(listener), socket_path,
                                                 identity),
              ""};
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return outcome(ClaimOutcome::unguarded, reason_of(lock_path, errno));

    switch (ask_owner(name, identity, deadline, reason)) {
      case Answer::same_folder:
        return outcome(ClaimOutcome::handed_over, "");
      case Answer::other_folder:
        return outcome(ClaimOutcome::unguarded,
                       "the copy holding this folder's claim runs in another folder");
      case Answer::other_user:
        return outcome(ClaimOutcome::refused,
                       "another user listens on this folder's claim: " + socket_path);
      case Answer::no_answer:
        return outcome(ClaimOutcome::no_answer,
                       "the copy running in this folder did not answer in time");
      case Answer::failed:
        return outcome(ClaimOutcome::unguarded, reason);
      case Answer::no_owner:
        // Its holder is starting, or giving up its claim: try the lock again.
        if (Clock::now() >= deadline) {
          return outcome(ClaimOutcome::no_answer,
                         "the copy running in this folder did not answer in time");
        }
        std::this_thread::sleep_for(kRetryPause);
        break;
    }
  }
}

}  // namespace tessarin::platform
