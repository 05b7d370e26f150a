// The keyboard focus on Windows: whether the foreground window is one of this process's shown
// windows.
#include <windows.h>

#include "platform/desktop/keyboard_focus.h"

namespace tessarin::platform {

bool program_has_keyboard_focus(tk::Interp& /*interp*/) {
  const HWND foreground = GetForegroundWindow();
  // The tray's hidden window stays in the foreground after its menu was dismissed: a window the
  // user cannot see is not the program being in front.
  if (foreground == nullptr || !IsWindowVisible(foreground)) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId();
}

}  // namespace tessarin::platform
