// The display's scale, and the main window's size on the display's work area.
#include "ui/screen_sizes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/desktop.h"

namespace tessarin {

namespace {

// Tk's scaling on a 96-DPI display: 96 pixels per inch, 72 points per inch.
constexpr double kScalingAt96Dpi = 96.0 / 72.0;

// What the system adds around the window (frame and title bar), in 96-DPI pixels.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;
// Room a window needs beyond its own size to stay inside the work area where the system places it.
constexpr int kPlacementRoom = 64;

double to_double(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? value : 0;
}

int to_int(const std::string& text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

ScreenSizes::ScreenSizes(tk::Interp& interp) : interp_(interp) {
  const double scaling = to_double(interp.call({"tk", "scaling"}).str());
  scale_ = std::max(1.0, std::round(scaling / kScalingAt96Dpi * 4) / 4);
}

int ScreenSizes::px(int pixels) const {
  return static_cast<int>(std::lround(pixels * scale_));
}

tk::Obj ScreenSizes::pad(int before, int after) const {
  return tk::Obj::list({px(before), px(after)});
}

void ScreenSizes::size_main_window(int width, int height, int min_width, int min_height) const {
  const platform::WorkArea area = platform::work_area().value_or(
      platform::WorkArea{0, 0, to_int(interp_.call({"winfo", "screenwidth", "."}).str()),
                         to_int(interp_.call({"winfo", "screenheight", "."}).str())});
  const int frame_width = px(kFrameWidth);
  const int frame_height = px(kFrameHeight);
  const int fitted_width = std::max(1, std::min(px(width), area.width - frame_width));
  const int fitted_height = std::max(1, std::min(px(height), area.height - frame_height));
  std::string geometry = std::to_string(fitted_width) + "x" + std::to_string(fitted_height);
  const int outer_width = fitted_width + frame_width;
  const int outer_height = fitted_height + frame_height;
  if (outer_width + px(kPlacementRoom) > area.width ||
      outer_height + px(kPlacementRoom) > area.height) {
    const int x = area.x + std::max(0, (area.width - outer_width) / 2);
    const int y = area.y + std::max(0, (area.height - outer_height) / 2);
    geometry += "+" + std::to_string(x) + "+" + std::to_string(y);
  }
  interp_.call({"wm", "geometry", ".", geometry});
  interp_.call({"wm", "minsize", ".", std::min(px(min_width), fitted_width),
                std::min(px(min_height), fitted_height)});
}

}  // namespace tessarin
