// One running copy per folder: the claim a start makes on its folder, and the hand-over to the
// copy that already holds it.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

namespace tessarin::platform {

// The identity of a folder as UTF-8, the same for every way of naming the folder. On Linux it is
// the folder itself (its device and inode), so that a symbolic link, a bind mount, a second path
// and a rename all give the same one. On Windows it is the folder itself as well (its volume's
// serial number and its file index): links and junctions, letter case, short (8.3) names and a
// rename do not matter. Throws std::filesystem::filesystem_error when the folder cannot be
// resolved (it does not exist, is not a folder, a part of it cannot be searched, or its file
// system gives it no identity).
std::string folder_identity(const std::filesystem::path& folder);

// The name of the registered window message a later start posts to the running copy's windows
// so that the copy brings its window forward itself (Windows; see later_starts.h).
inline constexpr wchar_t kLaterStartMessage[] = L"Tessarin.LaterStart";

// The claim of the first copy running in a folder. It is released when this object is destroyed,
// and by the system when the process ends in any way, a crash or SIGKILL included: nothing of it
// outlives the process, so it never blocks a later start.
class FolderClaim {
 public:
  virtual ~FolderClaim() = default;

  // A descriptor that turns readable when the claim has work: a later start connected or sent its
  // request, or the claim's own files must be made again. Watch it in the event loop and call
  // take_requests. -1 where later starts bring the window forward themselves (Windows).
  virtual int request_descriptor() const = 0;

  // What take_requests found.
  struct Requests {
    int same_folder = 0;  // later starts in this folder, now waiting for answer_requests
    bool pause = false;   // the system refused to hand over a waiting start (no descriptor left,
                          // or another error): stop watching for a moment instead of spinning
    // The activation token of the last of those starts that brought one (empty: none did). The
    // window uses it when it comes forward, so that the desktop lets it take the foreground.
    std::string startup_id;
  };

  // Takes every later start that is waiting now, and never waits itself: a request that has not
  // come in whole is read on a later call, and its connection dropped when it stays incomplete
  // for a second. A start in another folder (which can only happen by a collision of names) is
  // answered at once and ends; those in this folder wait until answer_requests. Makes again the
  // claim's files when something removed them.
  virtual Requests take_requests() = 0;

  // Tells each later start taken by take_requests that this copy's window is in front: call it
  // once the window was brought forward. Each of them then ends.
  virtual void answer_requests() = 0;

  // Gives up the claim now (call it before the main window goes): a later start that was not
  // answered yet, and every start from now on, finds the folder free and starts normally.
  // Destroying the claim does the same.
  virtual void release() = 0;

  // Tells later starts which window to bring forward: the main window's native id as Tk's
  // `wm frame` gives it. Needed where later starts bring the window forward themselves; ignored
  // elsewhere.
  virtual void publish_window(const std::string& native_id) = 0;
};

enum class ClaimOutcome {
  first,        // no other copy runs in the folder: this process holds the claim
  handed_over,  // another copy runs there and brought its window forward: this process should end
  no_answer,    // another copy runs there but did not answer in time: this process should end
  refused,      // the folder cannot be claimed safely (see reason): this process should end
  unguarded,    // the folder could not be claimed nor handed over (see reason): run without
};

// Why a start could not claim its folder, by kind, for the program to put in its own words.
enum class ClaimProblem {
  none,
  folder_unresolved,  // the folder cannot be resolved (subject: the folder; error)
  no_answer,          // the copy running in the folder did not answer in time
  other_folder,       // the copy holding the folder's claim runs in another folder
  other_user,         // another user listens on the folder's claim (subject: its socket or name)
  other_rights,  // a copy with other rights (as administrator, or as another user) uses the folder
                 // (Windows; error: why its window could not be looked up, when that failed)
  // Another user holds the claim's name, and the folder that would hold the claim instead
  // (subject) is another user's, is open to other users, or is no folder (a link among them).
  place_of_other_user,
  place_open_to_others,
  place_not_a_folder,
  place_name_too_long,  // that folder's name (subject) is too long for a socket
  place_unusable,       // that folder (subject) cannot be made or looked at (error)
  system_call,          // a call of the system failed (subject: the call, or its file; error)
  identity_too_long,    // the folder's identity is too long for the claim's names (Windows)
};

struct ClaimResult {
  ClaimOutcome outcome = ClaimOutcome::unguarded;
  std::unique_ptr<FolderClaim> claim;  // set when the outcome is first
  // Why, when the outcome is no_answer, refused or unguarded: the claim's and the system's own
  // words (for the log), and the kind with what it is about.
  std::string reason;
  ClaimProblem problem = ClaimProblem::none;
  std::string subject;
  std::error_code error;
};

// The longest activation token a start hands over.
inline constexpr std::size_t kMaxStartupIdSize = 1024;

// True when id can serve as an activation token: not empty, at most kMaxStartupIdSize bytes and
// without control characters (it goes into window properties and messages of the desktop).
bool usable_startup_id(std::string_view id);

// The activation token the launching desktop gave this process (DESKTOP_STARTUP_ID, else
// XDG_ACTIVATION_TOKEN); empty when it gave none, or none that is usable.
std::string startup_id_from_environment();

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
