// The program's icon on X11 as pixels, at the size the tray or the window manager asks for.
#pragma once

#include "tk/photo.h"

namespace tessarin::platform {

using IconPixels = tk::Pixels;

// source scaled to size x size: each new pixel is the average of the source area it covers,
// weighted by alpha, so that transparent pixels lend no colour to the edges. Empty when size is
// not positive or source is empty.
IconPixels scale_icon(const IconPixels& source, int size);

// The program's icon (packaging/tessarin.svg, rendered at build time) at size x size pixels: the
// picture rendered at that size, else the next larger one scaled down. Empty where Tk cannot read
// it.
IconPixels program_icon_at(tk::Interp& interp, int size);

}  // namespace tessarin::platform
