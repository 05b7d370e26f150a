// The monitor a window opens on: the one with the pointer, else the primary one.
#pragma once

#include <optional>

#include "tk/interp.h"

namespace tessarin::platform {

// A rectangle of the screen in the display's own pixels (the coordinates "wm geometry" takes).
struct WorkArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The part of one monitor that windows may take, on the display of interp's main window: the
// monitor under the pointer, else the primary one. On Windows the monitor's work area (without
// the task bar and docked bars); on X11 the monitor's rectangle as RandR gives it. Nothing where
// the system cannot tell (an X server without RandR 1.5): the caller takes the whole screen.
std::optional<WorkArea> pointer_monitor_work_area(tk::Interp& interp);

}  // namespace tessarin::platform
