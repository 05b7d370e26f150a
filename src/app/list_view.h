// What the list's logic asks of the window that shows it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/launch_item.h"
#include "platform/base/status.h"

namespace tessarin {

class ListView {
 public:
  virtual ~ListView() = default;

  // The row the list shows selected, or none.
  virtual std::optional<int> selected_row() = 0;
  // Rebuilds the rows from items and selects select (none leaves nothing selected); the detail
  // panel follows.
  virtual void show_items(const std::vector<LaunchItem>& items, std::optional<int> select) = 0;
  // Selects an existing row and brings it into view; the detail panel follows.
  virtual void select_row(int row) = 0;
  // Shows the launch mode: the check box and the status text. Ends the find's pause timer.
  virtual void show_mode(bool single_click) = 0;
  // Shows the find text in the status text, and whether it finds anything; (re)starts the
  // timer that ends the find (Launcher::end_find) after a pause in typing.
  virtual void show_find(const std::string& text, bool matched) = 0;
  // Shows whether the list on screen is not what the item file holds, because the last save of
  // it failed (true) or the list is saved (false).
  virtual void show_unsaved(bool unsaved) = 0;
  // Asks for Launcher::process_pending_drops (held drops and answers) to run once the event loop
  // is idle.
  virtual void schedule_pending_drops() = 0;
  // Runs call away from the window's thread, for calls that may wait on another program while
  // the window goes on; then answer with its result on the window's thread, from the event loop.
  // An answer due once the window is gone is dropped.
  virtual void run_off_window_thread(std::function<platform::Status()> call,
                                     std::function<void(platform::Status)> answer) = 0;
  // Between two steps of a long command: handles what is waiting (redraws, input), which runs
  // the event loop. False when the window is gone meanwhile.
  virtual bool let_events_run() = 0;
  // Puts text on the clipboard in place of what was there.
  virtual void copy_text(const std::string& text) = 0;
  // An item was opened from the list (the system took the request); a summoned window may go
  // back now.
  virtual void item_opened() {}
};

}  // namespace tessarin
