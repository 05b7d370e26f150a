// How the Windows tray icon is known to the system: its id and the message its clicks come as,
// to its hidden window (named for tests; Windows only), and the message that asks the program to
// quit.
#pragma once

#include <windows.h>

namespace tessarin::platform {

inline constexpr UINT kTrayIconId = 1;
// With the mouse message over the icon (WM_LBUTTONUP, WM_RBUTTONUP, ...) as its lparam.
inline constexpr UINT kTrayCallbackMessage = WM_APP + 1;
// The registered message (RegisterWindowMessageW) that another program, the installer and the
// uninstaller, posts to the tray's hidden window (class "TessarinOwnWindow") to have the program
// quit as the tray menu's 退出 does: the list saved, a question asked first when it is not.
inline constexpr const wchar_t* kQuitMessageName = L"Tessarin.Quit";

}  // namespace tessarin::platform
