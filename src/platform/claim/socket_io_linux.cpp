// Non-blocking socket I/O of the Linux folder claim: names, connections that must come from this
// user, and sending and reading by a deadline.
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/claim/folder_claim_linux_parts.h"

namespace tessarin::platform::claim_detail {

Descriptor new_socket() {
  return Descriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
}

SocketName socket_name(const std::string& path) {
  SocketName result;
  result.address.sun_family = AF_UNIX;
  memcpy(result.address.sun_path, path.data(), path.size());
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return result;
}

// The name sits after a NUL byte and is not NUL-terminated: the length says where it ends.
SocketName abstract_socket_name(const std::string& name) {
  SocketName result;
  result.address.sun_family = AF_UNIX;
  const std::size_t size = std::min(name.size(), sizeof result.address.sun_path - 1);
  memcpy(result.address.sun_path + 1, name.data(), size);
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + size);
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

std::string request_for(const std::string& identity, const std::string& startup_id) {
  std::string request = std::string(kRequestHeader) + identity;
  if (!startup_id.empty()) request += std::string(kStartupIdLine) + startup_id;
  return request;
}

// The identity ("<device>:<inode>") holds no line break, so the first one starts the token line.
std::optional<Request> parse_request(std::string_view request) {
  if (!request.starts_with(kRequestHeader)) return std::nullopt;
  request.remove_prefix(kRequestHeader.size());
  const std::size_t line = request.find('\n');
  if (line == std::string_view::npos) return Request{std::string(request), {}};
  Request parsed{std::string(request.substr(0, line)), {}};
  request.remove_prefix(line);
  if (!request.starts_with(kStartupIdLine)) return std::nullopt;
  request.remove_prefix(kStartupIdLine.size());
  if (!usable_startup_id(request)) return std::nullopt;
  parsed.startup_id = std::string(request);
  return parsed;
}

// Binds and listens on a new socket at path, in place of whatever is left there.
Descriptor listen_at(const std::string& path, Failure& failure) {
  Descriptor listener = new_socket();
  if (listener.get() < 0) {
    failure = failure_of("socket", errno);
    return listener;
  }
  if ((unlink(path.c_str()) != 0 && errno != ENOENT) ||
      !bind_and_listen(listener, socket_name(path))) {
    failure = failure_of(path, errno);
    listener.reset();
  }
  return listener;
}

bool bind_and_listen(const Descriptor& fd, const SocketName& name) {
  return bind(fd.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) == 0 &&
         listen(fd.get(), SOMAXCONN) == 0;
}

}  // namespace tessarin::platform::claim_detail
