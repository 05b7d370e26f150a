// The fonts and look of the window on this system.
#pragma once

#include "tk/interp.h"

namespace tessarin::platform {

// On X11, gives Tk's named fonts a CJK family at the size a Windows desktop uses, so the
// Chinese texts render and the widths given in characters fit the window as they do there.
void apply_platform_look(tk::Interp& interp);

}  // namespace tessarin::platform
