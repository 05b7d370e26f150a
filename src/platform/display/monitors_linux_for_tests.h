// The choice among X11's monitors, apart from the X requests that list them.
#pragma once

#include <optional>
#include <vector>

#include "platform/display/monitors.h"

namespace tessarin::platform {

struct Monitor {
  WorkArea area;
  bool primary = false;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;
};

// The first monitor that holds the pointer, else the primary one, else the first one; nothing
// when there is no monitor. Without a pointer (it is on another X screen) the primary one.
std::optional<WorkArea> choose_monitor(const std::vector<Monitor>& monitors,
                                       std::optional<ScreenPoint> pointer);

}  // namespace tessarin::platform
