// Whether the window was summoned by the hotkey, and what each later event asks of it: a
// summoned window gets out of the way once it has served, a window brought forward in any other
// way stays as it is.
#pragma once

namespace tessarin {

enum class SummonEvent {
  hotkey,               // the global hotkey was pressed
  item_opened,          // an item was opened from the window
  escape_without_find,  // Escape on the list while no find is in progress
  focus_lost,           // the keyboard focus went to another program
  brought_otherwise,    // the window came forward in another way (the taskbar, a second start)
};

enum class SummonAction {
  none,
  bring_forward,  // restore, raise, focus the list with a find ready
  send_back,      // minimise, or hide where a tray holds the icon
};

class SummonState {
 public:
  // window_in_front: the window is shown and has the keyboard focus now. hide_after_open: the
  // user's option to send a summoned window back after it opened an item.
  SummonAction handle(SummonEvent event, bool window_in_front, bool hide_after_open);
  bool summoned() const { return summoned_; }

 private:
  bool summoned_ = false;
};

}  // namespace tessarin
