// The tray icon's pixels on X11: the program's icon, scaled to the size the tray gives it.
#pragma once

#include "tk/photo.h"

namespace tessarin::platform {

using IconPixels = tk::Pixels;

// source scaled to size x size: each new pixel is the average of the source area it covers,
// weighted by alpha, so that transparent pixels lend no colour to the edges. Empty when size is
// not positive or source is empty.
IconPixels scale_icon(const IconPixels& source, int size);

}  // namespace tessarin::platform
