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
// This file is the start's side: it takes the lock, or asks the copy that holds it to bring its
// window forward.

#include "platform/claim/folder_claim_linux_for_tests.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_linux_parts.h"

namespace tessarin::platform {
namespace {

using namespace claim_detail;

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
  return {
      ClaimOutcome::first,
      make_running_claim(files, identity, std::move(lock), std::move(listener), std::move(events)),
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
