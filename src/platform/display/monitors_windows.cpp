// The monitor with the pointer on Windows: MonitorFromPoint and the monitor's work area.
#include <windows.h>

#include "platform/display/monitors.h"

namespace tessarin::platform {

// The program declares itself DPI-aware (its manifest), so the rectangle is in physical pixels,
// the same pixels Tk uses.
std::optional<WorkArea> pointer_monitor_work_area(tk::Interp& /*interp*/) {
  // Where the pointer cannot be read (another desktop has the input), the point 0,0, which is
  // always on the primary monitor.
  POINT pointer{};
  if (!GetCursorPos(&pointer)) pointer = POINT{0, 0};
  const HMONITOR monitor = MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  const RECT& area = info.rcWork;
  return WorkArea{area.left, area.top, area.right - area.left, area.bottom - area.top};
}

}  // namespace tessarin::platform
