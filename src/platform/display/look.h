// The fonts and look of the window on this system.
#pragma once

#include "tk/interp.h"

namespace tessarin::platform {

// On X11, gives Tk's named fonts a CJK family at the size a Windows desktop uses, so the
// Chinese texts render and the widths given in characters fit the window as they do there.
void apply_platform_look(tk::Interp& interp);

// On X11, gives the main window the program's icon (wm iconphoto, for every window of the
// program), which a window manager shows in its task bar; on Windows the program file's own icon
// serves already and nothing is done.
void show_program_icon(tk::Interp& interp);

}  // namespace tessarin::platform
