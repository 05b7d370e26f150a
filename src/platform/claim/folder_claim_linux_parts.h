// The pieces the Linux folder claim is built from, shared by its files: the private folder that
// holds the claims, non-blocking socket I/O, and the running copy's side of the claim.
#pragma once

#include <stddef.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/descriptor_linux.h"
#include "platform/claim/folder_claim.h"

namespace tessarin::platform::claim_detail {

using Clock = std::chrono::steady_clock;

// A request: this header, then the requesting start's folder identity, then, when the desktop
// gave the start an activation token, kStartupIdLine and the token; then the end of its writing
// side. The answer: one byte. A copy that knows no token takes a request with one for another
// folder's, so a start with a token that hears so asks again without it.
constexpr std::string_view kRequestHeader = "tessarin show-window 2\n";
constexpr std::string_view kStartupIdLine = "\nstartup-id ";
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

// What went wrong, as ClaimResult tells it: the words for the log, the kind, what it is about
// and the system's error.
struct Failure {
  std::string reason;
  ClaimProblem problem = ClaimProblem::none;
  std::string subject;
  std::error_code error;
};

// A call of the system on what that failed with error: "<what>: <the system's description>".
Failure failure_of(const std::string& what, int error,
                   ClaimProblem problem = ClaimProblem::system_call);

// The private folder (private_place_linux.cpp).

// Why path may not hold the claim, or nothing when it is a real folder (not a symbolic link) of
// this user that no one else may enter or change.
std::optional<Failure> not_private(const std::string& path);

enum class PlaceState { usable, unsafe, failed };

// Makes the claims' folder (mode 0700) when it is missing, and checks that it is private.
PlaceState prepare_place(const std::string& folder, Failure& failure);

// A file as the kernel knows it: what stays the same whatever name it goes by.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> id_of_path(const std::string& path);
std::optional<FileId> id_of_descriptor(int fd);

// True when path names the file id, not a file made in its place.
bool path_names(const std::string& path, const std::optional<FileId>& id);

// What the running copy has of one claim's files: all empty for a claim held by an abstract
// socket alone, which has no files to keep.
struct ClaimFiles {
  std::string folder;
  std::string lock_path;
  std::string socket_path;
};

ClaimFiles files_of(const std::string& folder, const std::string& identity);

// Non-blocking socket I/O (socket_io_linux.cpp).

struct SocketName {
  sockaddr_un address{};
  socklen_t length = 0;
};

SocketName socket_name(const std::string& path);
// A name in the abstract namespace: nothing on disk, gone when its socket closes.
SocketName abstract_socket_name(const std::string& name);
Descriptor new_socket();

// Only a peer running as this user counts (the folder is private: this guards against a mistake
// or a change of that folder's rights, not a normal case).
bool peer_is_this_user(int fd);

// True when a process listens on the socket at name (its queue may be full).
bool socket_answers(const SocketName& name);

// Waits until fd is ready for events or the deadline passes; false at the deadline or on error.
bool wait_for(int fd, short events, Clock::time_point deadline);

// Sends all of data on a non-blocking socket by the deadline. Never raises SIGPIPE.
bool send_all(int fd, std::string_view data, Clock::time_point deadline);

enum class Reading { more, ended, failed };

// Takes what a non-blocking socket has now, without waiting. ended: the peer ended its writing
// side; failed: an error, or more than limit bytes.
Reading read_available(int fd, std::string& out, std::size_t limit);

// Reads from a non-blocking socket until the peer ends its writing side. False when that does not
// happen by the deadline, on an error, or when more than limit bytes come.
bool read_to_end(int fd, std::string& out, std::size_t limit, Clock::time_point deadline);

// True when the peer has closed its connection, not only its writing side.
bool closed_both_ways(int fd);

// Reads whatever a non-blocking descriptor holds (events of a watch, expiries of a timer); true
// when there was something.
bool drain(int fd);

// Binds and listens on a new socket at path, in place of whatever is left there.
Descriptor listen_at(const std::string& path, Failure& failure);

// Binds fd to name and listens; false with errno set when either fails.
bool bind_and_listen(const Descriptor& fd, const SocketName& name);

// The request of a start in the folder identity, with the start's activation token unless it is
// empty (the caller passes only a usable one).
std::string request_for(const std::string& identity, const std::string& startup_id = {});

// What a whole request asks; nothing when it is not one (no header, or a token line that holds
// no usable token).
struct Request {
  std::string identity;
  std::string startup_id;  // empty when the start had none
};
std::optional<Request> parse_request(std::string_view request);

// The running copy (claim_server_linux.cpp).

// The claim of the process that holds the lock on files.lock_path and listens on listener;
// events is an epoll set that the claim fills with everything it waits on.
std::unique_ptr<FolderClaim> make_running_claim(ClaimFiles files, std::string identity,
                                                Descriptor lock, Descriptor listener,
                                                Descriptor events);

}  // namespace tessarin::platform::claim_detail
