// The keyboard focus on Windows: whether the foreground window belongs to this process.
#include <windows.h>

#include "platform/keyboard_focus.h"

namespace tessarin::platform {

bool program_has_keyboard_focus(tk::Interp& /*interp*/) {
  const HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return false;
  DWORD process = 0;
  GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId();
}

}  // namespace tessarin::platform
