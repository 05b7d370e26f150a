// The main window among the desktop's windows on Windows: the Z order of the top-level windows.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/desktop/window_place.h"

namespace tessarin::platform {

namespace {

// The top-level window that Tk made for its main window ([wm frame .]), or null.
HWND main_frame(tk::Interp& interp) {
  if (!interp.main_window_exists()) return nullptr;
  const std::string id = interp.call({"wm", "frame", "."}).str();
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(id, nullptr, 16)));
}

}  // namespace

// The system shows a window on the virtual desktop where it is activated.
void move_to_current_workspace(tk::Interp& /*interp*/) {}

bool main_window_in_front(tk::Interp& interp) {
  const HWND own = main_frame(interp);
  RECT own_box;
  if (own == nullptr || !IsWindowVisible(own) || IsIconic(own) || !GetWindowRect(own, &own_box)) {
    return false;
  }
  // GW_HWNDPREV walks up the Z order, from the window just above towards the top.
  for (HWND above = GetWindow(own, GW_HWNDPREV); above != nullptr;
       above = GetWindow(above, GW_HWNDPREV)) {
    DWORD process = 0;
    GetWindowThreadProcessId(above, &process);
    RECT box, common;
    // Tooltips and the like (tool windows) come and go by themselves; the program's own
    // dialogs are not another program.
    if (process == GetCurrentProcessId() || !IsWindowVisible(above) || IsIconic(above) ||
        (GetWindowLongW(above, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) != 0 ||
        !GetWindowRect(above, &box)) {
      continue;
    }
    if (IntersectRect(&common, &box, &own_box)) return false;
  }
  return true;
}

}  // namespace tessarin::platform
