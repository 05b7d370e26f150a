// The summon state: events in, what the window must do out.
#include "app/summon.h"

namespace tessarin {

SummonAction SummonState::handle(SummonEvent event, bool window_in_front, bool hide_after_open) {
  switch (event) {
    case SummonEvent::hotkey:
      // The hotkey toggles: in front, it sends the window back however it came.
      summoned_ = !window_in_front;
      return window_in_front ? SummonAction::send_back : SummonAction::bring_forward;
    case SummonEvent::item_opened:
      if (!summoned_ || !hide_after_open) return SummonAction::none;
      summoned_ = false;
      return SummonAction::send_back;
    case SummonEvent::escape_without_find:
      if (!summoned_) return SummonAction::none;
      summoned_ = false;
      return SummonAction::send_back;
    case SummonEvent::focus_lost:
    case SummonEvent::brought_otherwise:
      // The user turned to another program, or fetched the window by hand: from now on it is an
      // ordinary window.
      summoned_ = false;
      return SummonAction::none;
  }
  return SummonAction::none;
}

}  // namespace tessarin
