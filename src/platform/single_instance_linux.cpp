// The folder claim on Linux: a listening Unix socket in the abstract namespace, named after the
// user and a hash of the folder's real path. The kernel frees the name when the last descriptor
// on it closes, however the process ended, so there is no file to go stale and a killed copy
// never blocks a later start. A later start connects, sends the full real path and waits for the
// running copy's answer; a different path (a hash collision) never joins two folders.

#include <errno.h>
#include <poll.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/sha256.h"
#include "platform/single_instance.h"

namespace tessarin::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A request: this header, then the requesting start's folder identity, then the end of its
// writing side. The answer: one byte.
constexpr std::string_view kRequestHeader = "tessarin show-window 1\n";
constexpr char kSameFolder = 'y';
constexpr char kOtherFolder = 'n';
// Far above the longest path Linux resolves (PATH_MAX is 4096).
constexpr std::size_t kMaxRequestSize = kRequestHeader.size() + 65536;
// How long the running copy waits for a request after accepting its connection. A real start sends
// it together with connecting, so this only limits a start that stalls.
constexpr std::chrono::milliseconds kRequestTimeout{1000};
// The pause before claiming again when the name was taken but its holder was gone.
constexpr std::chrono::milliseconds kRetryPause{20};

// Owns a descriptor; closes it when destroyed.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Descriptor new_socket() {
  return Descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

std::string reason_of(const char* what, int error) {
  return std::string(what) + ": " + strerror(error);
}

struct SocketName {
  sockaddr_un address{};
  socklen_t length = 0;
};

// "tessarin-<effective uid>-<SHA-256 of the identity in hex>" in the abstract namespace (the
// path starts with a NUL byte), 85 bytes at most: it fits sun_path whatever the folder's length.
SocketName socket_name(const std::string& identity) {
  const std::string name = "tessarin-" + std::to_string(geteuid()) + "-" + sha256_hex(identity);
  SocketName result;
  result.address.sun_family = AF_UNIX;
  memcpy(result.address.sun_path + 1, name.data(), name.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  return result;
}

// Abstract names are open to every user of the machine: only a peer running as this user counts.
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

std::string request_for(const std::string& identity) {
  return std::string(kRequestHeader) + identity;
}

class LinuxFolderClaim final : public FolderClaim {
 public:
  LinuxFolderClaim(Descriptor listener, std::string identity)
      : listener_(std::move(listener)), request_(request_for(identity)) {}

  int request_descriptor() const override { return listener_.get(); }

  int take_requests() override {
    int same_folder = 0;
    for (;;) {
      const Descriptor peer(
          accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (peer.get() < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return same_folder;  // EAGAIN: nobody else is waiting
      }
      if (!peer_is_this_user(peer.get())) continue;
      const auto deadline = Clock::now() + kRequestTimeout;
      std::string request;
      if (!read_to_end(peer.get(), request, kMaxRequestSize, deadline)) continue;
      if (!request.starts_with(kRequestHeader)) continue;
      const bool same = request == request_;
      if (send_all(peer.get(), std::string(1, same ? kSameFolder : kOtherFolder), deadline) &&
          same) {
        ++same_folder;
      }
    }
  }

  // The running copy brings its own window forward here.
  void publish_window(const std::string& /*native_id*/) override {}

 private:
  Descriptor listener_;
  std::string request_;
};

enum class Answer { same_folder, other_folder, no_owner, other_user, no_answer, failed };

// Asks the copy that holds the name to bring its window forward. no_owner: nobody listens on the
// name (its holder ended, or has not started listening yet), or the holder went away before
// answering.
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
  return std::filesystem::canonical(folder).string();
}

ClaimResult claim_identity(const std::string& identity, std::chrono::milliseconds answer_timeout) {
  const SocketName name = socket_name(identity);
  const auto deadline = Clock::now() + answer_timeout;
  for (;;) {
    Descriptor listener = new_socket();
    if (listener.get() < 0) return outcome(ClaimOutcome::unguarded, reason_of("socket", errno));
    if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) == 0) {
      if (listen(listener.get(), SOMAXCONN) != 0) {
        return outcome(ClaimOutcome::unguarded, reason_of("listen", errno));
      }
      return {ClaimOutcome::first,
              std::make_unique<LinuxFolderClaim>(std::move(listener), identity), ""};
    }
    if (errno != EADDRINUSE) return outcome(ClaimOutcome::unguarded, reason_of("bind", errno));

    std::string reason;
    switch (ask_owner(name, identity, deadline, reason)) {
      case Answer::same_folder:
        return outcome(ClaimOutcome::handed_over, "");
      case Answer::other_folder:
        return outcome(ClaimOutcome::unguarded,
                       "the copy holding this folder's name runs in another folder");
      case Answer::other_user:
        return outcome(ClaimOutcome::unguarded, "another user holds this folder's name");
      case Answer::no_answer:
        return outcome(ClaimOutcome::no_answer,
                       "the copy running in this folder did not answer in time");
      case Answer::failed:
        return outcome(ClaimOutcome::unguarded, reason);
      case Answer::no_owner:
        // Its holder ended, or is between binding and listening: claim again.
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
