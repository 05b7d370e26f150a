// The tray icon's pixels on X11: the program's icon, scaled to the size the tray gives it.
#pragma once

#include <cstdint>
#include <vector>

namespace tessarin::platform {

// An image as rows of 0xAARRGGBB pixels, top row first; the colours are not multiplied by alpha.
struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // width * height pixels

  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// source scaled to size x size: each new pixel is the average of the source area it covers,
// weighted by alpha, so that transparent pixels lend no colour to the edges. Empty when size is
// not positive or source is empty.
IconPixels scale_icon(const IconPixels& source, int size);

}  // namespace tessarin::platform
