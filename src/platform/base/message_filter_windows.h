// Letting a message through to an elevated window from programs of lower integrity, for every
// part of the program that has a window of its own: the drop target and the tray (Windows only).
#pragma once

#include <windows.h>

#include <functional>

namespace tessarin::platform {

// Lets message through to window from programs of lower integrity (User Interface Privilege
// Isolation holds them back from an elevated window); true when the system did.
using MessageFilter = std::function<bool(HWND window, UINT message)>;

// ChangeWindowMessageFilterEx with MSGFLT_ALLOW, looked up in user32.dll at run time; empty where
// the system has none.
MessageFilter system_message_filter();

}  // namespace tessarin::platform
