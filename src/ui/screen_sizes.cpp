// The display's scale, and the main window's size and place on a monitor's work area.
#include "ui/screen_sizes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/display/monitors.h"
#include "tk/numbers.h"

namespace tessarin {

namespace {

// Tk's scaling on a 96-DPI display: 96 pixels per inch, 72 points per inch.
constexpr double kScalingAt96Dpi = 96.0 / 72.0;

// What the system adds around the window (frame and title bar), in 96-DPI pixels.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

}  // namespace

ScreenSizes::ScreenSizes(tk::Interp& interp) : interp_(interp) {
  const double scaling = tk::to_double(interp.call({"tk", "scaling"}).str());
  scale_ = std::max(1.0, std::round(scaling / kScalingAt96Dpi * 4) / 4);
}

int ScreenSizes::px(int pixels) const {
  return static_cast<int>(std::lround(pixels * scale_));
}

tk::Obj ScreenSizes::pad(int before, int after) const {
  return tk::Obj::list({px(before), px(after)});
}

WindowPlace place_window(int width, int height, int frame_width, int frame_height,
                         const platform::WorkArea& area) {
  WindowPlace place;
  place.width = std::max(1, std::min(width, area.width - frame_width));
  place.height = std::max(1, std::min(height, area.height - frame_height));
  place.x = area.x + std::max(0, (area.width - place.width - frame_width) / 2);
  place.y = area.y + std::max(0, (area.height - place.height - frame_height) / 2);
  return place;
}

void ScreenSizes::size_main_window(int width, int height, int min_width, int min_height) const {
  const platform::WorkArea area = platform::pointer_monitor_work_area(interp_).value_or(
      platform::WorkArea{0, 0, tk::to_int(interp_.call({"winfo", "screenwidth", "."}).str()),
                         tk::to_int(interp_.call({"winfo", "screenheight", "."}).str())});
  const WindowPlace place =
      place_window(px(width), px(height), px(kFrameWidth), px(kFrameHeight), area);
  // "+-10" is a place left of or above the primary monitor's corner, where other monitors lie.
  const std::string geometry = std::to_string(place.width) + "x" + std::to_string(place.height) +
                               "+" + std::to_string(place.x) + "+" + std::to_string(place.y);
  interp_.call({"wm", "geometry", ".", geometry});
  interp_.call({"wm", "minsize", ".", std::min(px(min_width), place.width),
                std::min(px(min_height), place.height)});
}

}  // namespace tessarin
