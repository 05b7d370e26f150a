// The monitor with the pointer on X11: RandR's list of monitors and the pointer's place on the
// root window of Tk's display.
#include "platform/display/monitors_linux_for_tests.h"

#include <tk.h>
// After tk.h, which brings Xlib.
#include <X11/extensions/Xrandr.h>

namespace tessarin::platform {

namespace {

bool holds(const WorkArea& area, ScreenPoint point) {
  return point.x >= area.x && point.x < area.x + area.width && point.y >= area.y &&
         point.y < area.y + area.height;
}

// RandR 1.5 lists monitors (XRRGetMonitors), including those split from one output by hand.
bool has_monitor_list(Display* display) {
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  return XRRQueryExtension(display, &event_base, &error_base) &&
         XRRQueryVersion(display, &major, &minor) && (major > 1 || (major == 1 && minor >= 5));
}

}  // namespace

std::optional<WorkArea> choose_monitor(const std::vector<Monitor>& monitors,
                                       std::optional<ScreenPoint> pointer) {
  if (monitors.empty()) return std::nullopt;
  if (pointer) {
    for (const Monitor& monitor : monitors) {
      if (holds(monitor.area, *pointer)) return monitor.area;
    }
  }
  for (const Monitor& monitor : monitors) {
    if (monitor.primary) return monitor.area;
  }
  return monitors.front().area;
}

std::optional<WorkArea> pointer_monitor_work_area(tk::Interp& interp) {
  const Tk_Window main_window = Tk_MainWindow(interp.raw());
  if (main_window == nullptr) return std::nullopt;
  Display* display = Tk_Display(main_window);
  if (!has_monitor_list(display)) return std::nullopt;
  const Window root = RootWindow(display, Tk_ScreenNumber(main_window));

  std::vector<Monitor> monitors;
  int count = 0;
  XRRMonitorInfo* infos = XRRGetMonitors(display, root, True, &count);
  for (int i = 0; infos != nullptr && i < count; ++i) {
    const XRRMonitorInfo& info = infos[i];
    if (info.width > 0 && info.height > 0) {
      monitors.push_back({{info.x, info.y, info.width, info.height}, info.primary != 0});
    }
  }
  if (infos != nullptr) XRRFreeMonitors(infos);

  // False when the pointer is on another screen of the display.
  Window pointer_root = 0;
  Window pointer_child = 0;
  int root_x = 0;
  int root_y = 0;
  int window_x = 0;
  int window_y = 0;
  unsigned int buttons = 0;
  std::optional<ScreenPoint> pointer;
  if (XQueryPointer(display, root, &pointer_root, &pointer_child, &root_x, &root_y, &window_x,
                    &window_y, &buttons)) {
    pointer = ScreenPoint{root_x, root_y};
  }
  return choose_monitor(monitors, pointer);
}

}  // namespace tessarin::platform
