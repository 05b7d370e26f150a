// Scaling pixels: an area average, good for the large steps down from a large picture to a
// tray's or a row's 16 to 48 pixels, and plain enlargement for bigger ones.
#include "tk/photo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessarin::tk {

namespace {

// How much of the source span [begin, end) that falls on source pixel i.
double overlap(double begin, double end, int i) {
  return std::max(0.0, std::min(end, i + 1.0) - std::max(begin, static_cast<double>(i)));
}

std::uint32_t channel(std::uint32_t pixel, int shift) {
  return (pixel >> shift) & 0xFFU;
}

}  // namespace

Pixels scale_pixels(const Pixels& source, int size) {
  Pixels scaled;
  if (size <= 0 || source.width <= 0 || source.height <= 0) return scaled;
  scaled.width = scaled.height = size;
  scaled.argb.resize(static_cast<std::size_t>(size) * size);
  const double step_x = static_cast<double>(source.width) / size;
  const double step_y = static_cast<double>(source.height) / size;
  for (int y = 0; y < size; ++y) {
    const double top = y * step_y;
    const double bottom = top + step_y;
    const int first_row = static_cast<int>(top);
    const int last_row = std::min(source.height - 1, static_cast<int>(std::ceil(bottom)) - 1);
    for (int x = 0; x < size; ++x) {
      const double left = x * step_x;
      const double right = left + step_x;
      const int first_column = static_cast<int>(left);
      const int last_column = std::min(source.width - 1, static_cast<int>(std::ceil(right)) - 1);
      double area = 0;
      double alpha = 0;
      std::array<double, 3> colour{};  // red, green, blue, each times alpha
      for (int row = first_row; row <= last_row; ++row) {
        const double height = overlap(top, bottom, row);
        for (int column = first_column; column <= last_column; ++column) {
          const double weight = height * overlap(left, right, column);
          const std::uint32_t pixel = source.at(column, row);
          const double a = weight * channel(pixel, 24);
          area += weight;
          alpha += a;
          for (int c = 0; c < 3; ++c) colour[c] += a * channel(pixel, 16 - 8 * c);
        }
      }
      std::uint32_t pixel = 0;
      if (alpha > 0) {
        pixel = static_cast<std::uint32_t>(std::lround(alpha / area)) << 24;
        for (int c = 0; c < 3; ++c) {
          pixel |= static_cast<std::uint32_t>(std::lround(colour[c] / alpha)) << (16 - 8 * c);
        }
      }
      scaled.argb[static_cast<std::size_t>(y) * size + x] = pixel;
    }
  }
  return scaled;
}

}  // namespace tessarin::tk
