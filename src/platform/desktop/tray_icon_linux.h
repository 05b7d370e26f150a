// The program's icon on X11 as pixels, at the size the tray or the window manager asks for.
#pragma once

#include "tk/photo.h"

namespace tessarin::platform {

using IconPixels = tk::Pixels;

// The program's icon (packaging/tessarin.svg, rendered at build time) at size x size pixels: the
// picture rendered at that size, else the next larger one scaled down. Empty where Tk cannot read
// it.
IconPixels program_icon_at(tk::Interp& interp, int size);

}  // namespace tessarin::platform
