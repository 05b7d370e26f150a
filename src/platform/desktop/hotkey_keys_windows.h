// The virtual-key code and modifier flags that RegisterHotKey takes for a chord named with Tk's
// keysyms (Windows only).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/desktop/global_hotkey.h"

namespace tessarin::platform {

// The virtual-key code of a Tk keysym on the current keyboard layout: letters and digits, F1 to
// F24, the named keys (space, Return, Home, Left, KP_0, ...) and the punctuation keys by their
// keysym ("grave", "comma") or their character ("`", ","); nothing for a key this layout lacks.
std::optional<UINT> virtual_key_of(const std::string& keysym);

// MOD_CONTROL, MOD_ALT, MOD_SHIFT and MOD_WIN as the chord has them, with MOD_NOREPEAT: a held
// chord reports one press, not a stream of them.
UINT hotkey_modifiers_of(const HotkeyChord& chord);

}  // namespace tessarin::platform
