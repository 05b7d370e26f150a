// How the Windows tray icon is known to the system: its id and the message its clicks come as,
// to its hidden window (named for tests; Windows only).
#pragma once

#include <windows.h>

namespace tessarin::platform {

inline constexpr UINT kTrayIconId = 1;
// With the mouse message over the icon (WM_LBUTTONUP, WM_RBUTTONUP, ...) as its lparam.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;

}  // namespace tessarin::platform
