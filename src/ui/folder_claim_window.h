// One window per folder: the start-up claim on the working folder, and bringing the window forward
// when a later start in the same folder hands over to it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "platform/claim/folder_claim.h"
#include "platform/claim/later_starts.h"
#include "tk/file_watch.h"
#include "tk/interp.h"

namespace tessarin {

// What a start does after claiming its working folder.
struct FolderStart {
  bool run = true;  // false: end now with exit_status
  // 0 after the copy running in this folder took over, 1 when the start failed (see failure)
  int exit_status = 0;
  std::unique_ptr<platform::FolderClaim> claim;  // hold it while the window runs; may be empty
  const char* failure = nullptr;  // the start failure's text, when the start ends with status 1
  // Why, in the program's words (the claim's own words go to stderr): when the start ends with
  // status 1, and when it runs without the claim.
  std::string reason;
  std::string unguarded_reason;
};

// Claims the working folder; call it before anything in the folder is read or written. When
// another copy runs in the same real folder, that copy brings its window forward and this start
// ends with status 0, touching neither file. Says on stdout or stderr what happened when the start
// does not simply run.
FolderStart claim_working_folder();

// Brings the main window forward: de-iconified (or shown again when withdrawn), raised and
// focused, or the dialog that holds the grab when one is open, as it had the focus.
void bring_window_forward(tk::Interp& interp);

// When unguarded_reason is not empty (the start runs without the claim), tells the user once in
// an information box over the main window, as soon as the event loop is idle.
void tell_unguarded_start(tk::Interp& interp, Dialogs& dialogs,
                          const std::string& unguarded_reason);

// While it exists, a later start in the folder of the claim brings the main window forward:
// de-iconified, raised and focused (or the dialog that holds the grab, when one is open), and is
// answered only then, after the events that came before it (a close among them). When the main
// window is destroyed, the claim is given up first, so that a start from then on runs normally.
// Watches the claim in the event loop of interp. A null claim (an unguarded start) watches
// nothing. The claim must outlive interp.
class WindowHandOver {
 public:
  WindowHandOver(tk::Interp& interp, platform::FolderClaim* claim);
  ~WindowHandOver();
  WindowHandOver(const WindowHandOver&) = delete;
  WindowHandOver& operator=(const WindowHandOver&) = delete;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace tessarin
