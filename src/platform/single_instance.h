// One running copy per folder: the claim a start makes on its folder, and the hand-over to the
// copy that already holds it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace tessarin::platform {

// The identity of a folder as UTF-8: its real path, the same for every way of naming the folder.
// Symbolic links, "." and ".." are resolved; on Windows the letter case and the short (8.3)
// forms of the names do not matter either. Throws std::filesystem::filesystem_error when the
// folder cannot be resolved (it does not exist, or a part of it cannot be searched).
std::string folder_identity(const std::filesystem::path& folder);

// The claim of the first copy running in a folder. It is released when this object is destroyed,
// and by the system when the process ends in any way, a crash or SIGKILL included: nothing of it
// outlives the process, so it never blocks a later start.
class FolderClaim {
 public:
  virtual ~FolderClaim() = default;

  // A descriptor that turns readable when a later start in the same folder waits for an answer:
  // watch it in the event loop and call take_requests. -1 where later starts bring the window
  // forward themselves (Windows).
  virtual int request_descriptor() const = 0;

  // Answers every later start that is waiting now, without waiting for new ones. Returns how
  // many of them were started in this folder; each of those was told that this copy brings its
  // window forward, and ends. A start that does not send its request at once delays this by one
  // second at most.
  virtual int take_requests() = 0;

  // Tells later starts which window to bring forward: the main window's native id as Tk's
  // `wm frame` gives it. Needed where later starts bring the window forward themselves; ignored
  // elsewhere.
  virtual void publish_window(const std::string& native_id) = 0;
};

enum class ClaimOutcome {
  first,        // no other copy runs in the folder: this process holds the claim
  handed_over,  // another copy runs there and brings its window forward: this process should end
  no_answer,    // another copy runs there but did not answer in time: this process should end
  unguarded,    // the folder could not be claimed nor handed over (see reason): run without
};

struct ClaimResult {
  ClaimOutcome outcome = ClaimOutcome::unguarded;
  std::unique_ptr<FolderClaim> claim;  // set when the outcome is first
  std::string reason;                  // why, when the outcome is no_answer or unguarded
};

// How long a start waits for the copy already running in its folder to answer. That copy answers
// from its event loop, which runs within a second of its own start.
inline constexpr std::chrono::milliseconds kDefaultAnswerTimeout{10000};

// Claims the folder for this process, or hands over to the copy already running there: its main
// window is brought forward (de-iconified, raised, focused), by that copy once it has answered or,
// where the system lets a new process do it (Windows), by this one. Neither reads nor writes
// anything in the folder.
ClaimResult claim_folder(const std::filesystem::path& folder,
                         std::chrono::milliseconds answer_timeout = kDefaultAnswerTimeout);

// claim_folder's work once the folder's identity is known, each system's own way.
ClaimResult claim_identity(const std::string& identity, std::chrono::milliseconds answer_timeout);

}  // namespace tessarin::platform
