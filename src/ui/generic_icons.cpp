// Draws the generic icons pixel by pixel at the size asked for, so that they are sharp at every
// scale without pictures carried in the program.
#include "ui/generic_icons.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace tessarin {

namespace {

// Extensions of files that are started rather than opened in another program.
constexpr std::array<const char*, 11> kProgramExtensions = {
    "exe", "com", "bat", "cmd", "lnk", "msi", "sh", "desktop", "appimage", "py", "pl"};

std::string extension_of(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

class Canvas {
 public:
  explicit Canvas(int size) { pixels_ = {size, size, std::vector<std::uint32_t>(size * size, 0)}; }
  // Fills the rectangle from (left, top) to (right, bottom), both included, with colour.
  void fill(int left, int top, int right, int bottom, std::uint32_t colour) {
    for (int y = std::max(0, top); y <= std::min(bottom, pixels_.height - 1); ++y) {
      for (int x = std::max(0, left); x <= std::min(right, pixels_.width - 1); ++x) {
        pixels_.argb[static_cast<std::size_t>(y) * pixels_.width + x] = colour;
      }
    }
  }
  void set(int x, int y, std::uint32_t colour) { fill(x, y, x, y, colour); }
  tk::Pixels take() { return std::move(pixels_); }

 private:
  tk::Pixels pixels_;
};

// A window: a dark frame, a blue title bar, a light body.
tk::Pixels draw_program(int size) {
  Canvas canvas(size);
  const int edge = size / 8;
  const int last = size - 1 - edge;
  const int bar = edge + std::max(2, size / 5);
  canvas.fill(edge, edge + 1, last, last - 1, 0xff3a4a5cu);
  canvas.fill(edge + 1, edge + 2, last - 1, bar, 0xff3d7dd8u);
  canvas.fill(edge + 1, bar + 1, last - 1, last - 2, 0xfff2f5f9u);
  return canvas.take();
}

// A page with its top right corner folded and lines of text.
tk::Pixels draw_document(int size) {
  Canvas canvas(size);
  const int left = size / 6;
  const int right = size - 1 - size / 6;
  const int fold = std::max(2, size / 4);
  canvas.fill(left, 0, right, size - 1, 0xff6b6b6bu);
  canvas.fill(left + 1, 1, right - 1, size - 2, 0xffffffffu);
  // The fold: the corner cut away, its back shown in grey.
  for (int y = 0; y < fold; ++y) {
    canvas.fill(right - fold + 1 + y + 1, y, right, y, 0x00000000u);
    canvas.fill(right - fold + 1, y, right - fold + y + 1, y, 0xffc8c8c8u);
  }
  for (int y = fold + 2; y < size - 2; y += std::max(2, size / 6)) {
    canvas.fill(left + 2, y, right - 2, y, 0xff9aa6b4u);
  }
  return canvas.take();
}

// A globe: a blue disc with a lighter equator and meridian.
tk::Pixels draw_web(int size) {
  Canvas canvas(size);
  const double centre = (size - 1) / 2.0;
  const double radius = size * 0.45;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = x - centre;
      const double dy = y - centre;
      const double distance = std::sqrt(dx * dx + dy * dy);
      if (distance > radius) continue;
      const bool line = std::abs(dy) < 0.6 || std::abs(dx) < 0.6 ||
                        std::abs(distance - radius) < 0.9 ||
                        std::abs(std::abs(dx) - radius * 0.5) < 0.5;
      canvas.set(x, y, line ? 0xffd4ecffu : 0xff2a7bd1u);
    }
  }
  return canvas.take();
}

}  // namespace

GenericIcon generic_icon_of(const LaunchItem& item) {
  if (item.type == kTypeUrl || item.type == kTypeUrlFile) return GenericIcon::web;
  const std::string extension = extension_of(item.path);
  if (extension.empty()) return GenericIcon::program;
  for (const char* program : kProgramExtensions) {
    if (extension == program) return GenericIcon::program;
  }
  return extension == "url" ? GenericIcon::web : GenericIcon::document;
}

tk::Pixels draw_generic_icon(GenericIcon kind, int size) {
  switch (kind) {
    case GenericIcon::program:
      return draw_program(size);
    case GenericIcon::document:
      return draw_document(size);
    case GenericIcon::web:
      break;
  }
  return draw_web(size);
}

tk::Pixels greyed(tk::Pixels pixels) {
  for (std::uint32_t& pixel : pixels.argb) {
    const std::uint32_t alpha = pixel >> 24;
    const std::uint32_t red = (pixel >> 16) & 0xff;
    const std::uint32_t green = (pixel >> 8) & 0xff;
    const std::uint32_t blue = pixel & 0xff;
    // Lightened luminance, at half the opacity: plainly unlike the item's own colours.
    const std::uint32_t grey = 128 + (red * 299 + green * 587 + blue * 114) / 1000 / 2;
    pixel = ((alpha / 2) << 24) | (grey << 16) | (grey << 8) | grey;
  }
  return pixels;
}

}  // namespace tessarin
