// The folder claim on Linux. The claim is a listening Unix socket in the abstract namespace,
// named after this user and the claimed folder's device and inode: binding the name is the claim,
// and the kernel frees it when the process ends, however it ends, so a killed copy never blocks a
// later start. Nothing of it lies on disk, so a cleaner of the temporary folder cannot remove it,
// and a copy frozen for a while still holds it. A later start connects to it and asks its holder
// to bring the window forward; each side checks that the other runs as this user.
// Any user may bind any abstract name, so another user can take the name first. The claim is then
// kept in a folder only this user can enter (see claim_places): a lock file and a listening
// socket there, which the holder watches and makes again when a cleaner removes them. Whoever
// wins one of these places asks the others before it takes the folder, so that a copy kept in a
// folder while the name was taken and a later copy that finds the name free again meet instead
// of opening two windows.
// This file is the start's side: it takes the claim, or asks the copy that holds it to bring its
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

// busy: the listener's queue of waiting connections is full (many starts at once, or someone
// else's socket that takes none).
enum class Answer { same_folder, other_folder, no_owner, busy, other_user, no_answer, failed };

// Asks the copy listening on the claim's socket to bring its window forward. no_owner: nobody
// listens on the socket (its holder is starting or giving up its claim, or ended), or the holder
// went away without answering.
Answer ask_once(const SocketName& name, const std::string& request, Clock::time_point deadline,
                Failure& failure) {
  const Descriptor fd = new_socket();
  if (fd.get() < 0) {
    failure = failure_of("socket", errno);
    return Answer::failed;
  }
  while (connect(fd.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) != 0) {
    if (errno == ECONNREFUSED || errno == ENOENT) return Answer::no_owner;
    if (errno == EAGAIN) return Answer::busy;
    if (errno != EINTR) {
      failure = failure_of("connect", errno);
      return Answer::failed;
    }
  }
  if (!peer_is_this_user(fd.get())) return Answer::other_user;
  if (!send_all(fd.get(), request, deadline)) return Answer::no_owner;
  shutdown(fd.get(), SHUT_WR);
  std::string answer;
  if (!read_to_end(fd.get(), answer, 1, deadline)) {
    return Clock::now() >= deadline ? Answer::no_answer : Answer::no_owner;
  }
  if (answer.empty()) return Answer::no_owner;
  return answer[0] == kSameFolder ? Answer::same_folder : Answer::other_folder;
}

// ask_once with the start's activation token, if it has one. A copy that does not know tokens
// answers such a request as another folder's: asked again without it, it brings its window
// forward as it always did.
Answer ask_owner(const SocketName& name, const std::string& identity, const std::string& startup_id,
                 Clock::time_point deadline, Failure& failure) {
  const Answer answer = ask_once(name, request_for(identity, startup_id), deadline, failure);
  if (answer != Answer::other_folder || startup_id.empty()) return answer;
  return ask_once(name, request_for(identity), deadline, failure);
}

ClaimResult outcome(ClaimOutcome kind, Failure failure) {
  return {
      kind,         nullptr, std::move(failure.reason), failure.problem, std::move(failure.subject),
      failure.error};
}

ClaimResult outcome(ClaimOutcome kind, ClaimProblem problem, std::string reason,
                    std::string subject = {}) {
  return outcome(kind, {std::move(reason), problem, std::move(subject), {}});
}

const char* const kNoAnswer = "the copy running in this folder did not answer in time";
// How long the claim's name may stay bound with nobody taking a connection on it before a start
// takes it for a name someone else holds.
constexpr std::chrono::milliseconds kNameUnansweredLimit{200};

// What an answer from the claim's socket settles; nothing when nobody listens there.
std::optional<ClaimResult> settled_by(Answer answer, const std::string& socket_path,
                                      const Failure& failure) {
  switch (answer) {
    case Answer::same_folder:
      return outcome(ClaimOutcome::handed_over, Failure{});
    case Answer::other_folder:
      return outcome(ClaimOutcome::unguarded, ClaimProblem::other_folder,
                     "the copy holding this folder's claim runs in another folder");
    case Answer::other_user:
      return outcome(ClaimOutcome::refused, ClaimProblem::other_user,
                     "another user listens on this folder's claim: " + socket_path, socket_path);
    case Answer::no_answer:
      return outcome(ClaimOutcome::no_answer, ClaimProblem::no_answer, kNoAnswer);
    case Answer::failed:
      return outcome(ClaimOutcome::unguarded, failure);
    case Answer::no_owner:
    case Answer::busy:
      break;
  }
  return std::nullopt;
}

// Where a claim may be held, as claim_identity_in takes them, and what a start asks.
struct Places {
  const std::string& name;  // the abstract name; empty for none
  const std::vector<std::string>& folders;
  const std::string& identity;
  const std::string& startup_id;  // the start's activation token; empty for none
  Clock::time_point deadline;
};

// Asks the copy of this user that holds identity's claim in the private folder, if one does;
// nothing when nobody holds it there, or the folder is not one this user's copies would use.
std::optional<ClaimResult> held_in_folder(const std::string& folder, const Places& places) {
  if (not_private(folder)) return std::nullopt;
  const ClaimFiles files = files_of(folder, places.identity);
  const Clock::time_point deadline = places.deadline;
  for (;;) {
    Failure failure;
    const Answer answer = ask_owner(socket_name(files.socket_path), places.identity,
                                    places.startup_id, deadline, failure);
    if (auto result = settled_by(answer, files.socket_path, failure)) return result;
    // Nobody listens: the claim is free there unless a live process holds the lock (its holder
    // is starting, giving up, or making its socket again).
    const Descriptor lock(open(files.lock_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (lock.get() < 0 || flock(lock.get(), LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) {
      return std::nullopt;
    }
    if (Clock::now() >= deadline)
      return outcome(ClaimOutcome::no_answer, ClaimProblem::no_answer, kNoAnswer);
    std::this_thread::sleep_for(kRetryPause);
  }
}

// Asks the copy holding identity's claim anywhere but in the folder `won` (but on the abstract
// name when won is empty) to bring its window forward; nothing when none does.
std::optional<ClaimResult> held_elsewhere(const Places& places, const std::string& won) {
  if (!won.empty() && !places.name.empty()) {
    Failure failure;
    const Answer answer = ask_owner(abstract_socket_name(places.name), places.identity,
                                    places.startup_id, places.deadline, failure);
    if (answer != Answer::other_user) {
      if (auto result = settled_by(answer, places.name, failure)) return result;
    }
  }
  for (const std::string& folder : places.folders) {
    if (folder == won) continue;
    if (auto result = held_in_folder(folder, places)) return result;
  }
  return std::nullopt;
}

// This process holds the claim: listener is bound to its name (and, for a claim kept in a
// folder, lock is held at the lock file's name). It becomes the claim's holder unless a copy
// holding the claim elsewhere answers.
ClaimResult become_first(const Places& places, const ClaimFiles& files, Descriptor lock,
                         Descriptor listener) {
  if (auto result = held_elsewhere(places, files.folder)) return std::move(*result);
  Descriptor events(epoll_create1(EPOLL_CLOEXEC));
  if (events.get() < 0) return outcome(ClaimOutcome::unguarded, failure_of("epoll", errno));
  ClaimResult result;
  result.outcome = ClaimOutcome::first;
  result.claim = make_running_claim(files, places.identity, std::move(lock), std::move(listener),
                                    std::move(events));
  return result;
}

// Claims the abstract name, or hands over to the copy of this user that holds it. Nothing when
// another user holds the name (or the system has no abstract sockets): the claim is then kept
// in a folder.
std::optional<ClaimResult> claim_name(const Places& places) {
  const SocketName name = abstract_socket_name(places.name);
  std::optional<Clock::time_point> unanswered_since;
  for (;;) {
    Descriptor listener = new_socket();
    if (listener.get() < 0) return outcome(ClaimOutcome::unguarded, failure_of("socket", errno));
    if (bind_and_listen(listener, name)) {
      return become_first(places, ClaimFiles{}, Descriptor(), std::move(listener));
    }
    if (errno != EADDRINUSE) return std::nullopt;
    Failure failure;
    const Answer answer =
        ask_owner(name, places.identity, places.startup_id, places.deadline, failure);
    if (answer == Answer::other_user) return std::nullopt;
    if (auto result = settled_by(answer, places.name, failure)) return result;
    // The name is bound but nobody takes the connection. Our own copies listen right after
    // binding and accept from their event loop, so this lasts only a moment for them (a frozen
    // copy still takes connections into its queue); a name that stays so is someone else's.
    const auto now = Clock::now();
    if (!unanswered_since) unanswered_since = now;
    if (now - *unanswered_since >= kNameUnansweredLimit) return std::nullopt;
    if (now >= places.deadline)
      return outcome(ClaimOutcome::no_answer, ClaimProblem::no_answer, kNoAnswer);
    std::this_thread::sleep_for(kRetryPause);
  }
}

// Claims identity in the private folder, or hands over to the copy that holds it there.
ClaimResult claim_in(const std::string& folder, const Places& places) {
  const ClaimFiles files = files_of(folder, places.identity);
  const SocketName name = socket_name(files.socket_path);
  Failure failure;
  for (;;) {
    Descriptor lock(open(files.lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lock.get() < 0) {
      if (errno == EINTR) continue;
      return outcome(ClaimOutcome::unguarded, failure_of(files.lock_path, errno));
    }
    Answer answer = Answer::no_owner;
    if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      // The lock counts only while its name still leads to it: a file removed or replaced after
      // it was opened is no longer the claim.
      if (path_names(files.lock_path, id_of_descriptor(lock.get()))) {
        // A socket that still answers is a running copy's whose lock file was removed from under
        // it: it keeps the folder. Anything else left there is stale.
        answer = ask_owner(name, places.identity, places.startup_id, places.deadline, failure);
        if (answer == Answer::no_owner) {
          Descriptor listener = listen_at(files.socket_path, failure);
          if (listener.get() < 0) return outcome(ClaimOutcome::unguarded, failure);
          return become_first(places, files, std::move(lock), std::move(listener));
        }
      }
    } else if (errno == EWOULDBLOCK) {
      answer = ask_owner(name, places.identity, places.startup_id, places.deadline, failure);
    } else if (errno != EINTR) {
      return outcome(ClaimOutcome::unguarded, failure_of(files.lock_path, errno));
    }
    if (auto result = settled_by(answer, files.socket_path, failure)) return std::move(*result);
    // Its holder is starting, giving up its claim, or making its files again: try again.
    if (Clock::now() >= places.deadline)
      return outcome(ClaimOutcome::no_answer, ClaimProblem::no_answer, kNoAnswer);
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

ClaimResult claim_identity_in(const std::vector<std::string>& folders, const std::string& identity,
                              std::chrono::milliseconds answer_timeout, const std::string& name,
                              const std::string& startup_id) {
  const Places places{name, folders, identity, startup_id, Clock::now() + answer_timeout};
  if (!name.empty()) {
    if (auto result = claim_name(places)) return std::move(*result);
  }
  // The log has every place's reason; the kind is the first place's.
  std::optional<Failure> unsafe;
  std::optional<Failure> failed;
  const auto add = [](std::optional<Failure>& first, Failure failure) {
    if (first) {
      first->reason += "; " + failure.reason;
    } else {
      first = std::move(failure);
    }
  };
  for (const std::string& folder : folders) {
    Failure failure;
    switch (prepare_place(folder, failure)) {
      case PlaceState::usable:
        return claim_in(folder, places);
      case PlaceState::unsafe:
        add(unsafe, std::move(failure));
        break;
      case PlaceState::failed:
        add(failed, std::move(failure));
        break;
    }
  }
  const std::string taken = name.empty() ? "" : "another user holds the claim's name; ";
  if (unsafe) {
    unsafe->reason = taken + "no private folder for the one-window claim: " + unsafe->reason;
    return outcome(ClaimOutcome::refused, std::move(*unsafe));
  }
  Failure none{{}, ClaimProblem::place_unusable, {}, {}};
  Failure& failure = failed ? *failed : none;
  failure.reason = taken + "no folder for the one-window claim: " + failure.reason;
  return outcome(ClaimOutcome::unguarded, std::move(failure));
}

std::string claim_name_of(const std::string& identity) {
  return "tessarin/" + std::to_string(geteuid()) + "/" + identity;
}

ClaimResult claim_identity(const std::string& identity, std::chrono::milliseconds answer_timeout) {
  return claim_identity_in(claim_places(), identity, answer_timeout, claim_name_of(identity),
                           startup_id_from_environment());
}

}  // namespace tessarin::platform
