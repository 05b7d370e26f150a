// Tk photo images seen as pixels: one made from PNG bytes, its pixels read, new pixels put in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tk/interp.h"

namespace tessarin::tk {

// An image as rows of 0xAARRGGBB pixels, top row first; the colours are not multiplied by alpha.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // width * height pixels

  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * width + x]; }
};

// The pixels of a PNG image, read by Tk; empty when Tk cannot read them. Makes a photo image
// for the reading and deletes it again.
Pixels read_png(Interp& interp, const unsigned char* bytes, std::size_t size);

// Makes the photo image `name` (or replaces its pixels) with pixels, alpha included; throws
// TclError.
void put_photo(Interp& interp, const std::string& name, const Pixels& pixels);

// source scaled to size x size: each new pixel is the average of the source area it covers,
// weighted by alpha, so that transparent pixels lend no colour to the edges. Empty when size is
// not positive or source is empty.
Pixels scale_pixels(const Pixels& source, int size);

}  // namespace tessarin::tk
