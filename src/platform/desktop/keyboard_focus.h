// Whether the keyboard focus is in one of this program's windows, as the system sees it.
#pragma once

#include "tk/interp.h"

namespace tessarin::platform {

// True while a window of interp's application has the keyboard focus (X11: the input focus is
// one of Tk's windows; Windows: the foreground window belongs to this process). Unlike Tk's own
// [focus], this stays true while another client's or the hotkey's key grab lasts.
bool program_has_keyboard_focus(tk::Interp& interp);

}  // namespace tessarin::platform
