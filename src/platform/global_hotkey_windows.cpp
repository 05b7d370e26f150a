// placeholder: the Windows hotkey is not built yet; this file is replaced by the real one.
#include "platform/global_hotkey.h"

namespace tessarin::platform {

bool global_hotkeys_possible() {
  return false;
}

std::unique_ptr<GlobalHotkey> make_global_hotkey(tk::Interp& /*interp*/,
                                                 std::function<void()> /*on_press*/) {
  return nullptr;
}

}  // namespace tessarin::platform
