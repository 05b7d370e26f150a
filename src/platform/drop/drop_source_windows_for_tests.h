// The Windows drop source with the call that lets drop messages through to an elevated window,
// named for tests (Windows only).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "platform/drop/drop_source.h"

namespace tessarin::platform {

// Lets message through to window from programs of lower integrity (User Interface Privilege
// Isolation holds them back from an elevated window); true when the system did.
using MessageFilter = std::function<bool(HWND window, UINT message)>;

// ChangeWindowMessageFilterEx with MSGFLT_ALLOW, looked up in user32.dll at run time; empty where
// the system has none.
MessageFilter system_message_filter();

// The messages of a drop from Explorer: WM_DROPFILES, WM_COPYDATA and WM_COPYGLOBALDATA.
inline constexpr UINT kDropMessages[] = {WM_DROPFILES, WM_COPYDATA, 0x0049};

// A drop source whose window lets kDropMessages through with filter (when it has one), so that
// a program run as administrator still takes files dropped from Explorer.
std::unique_ptr<DropSource> make_drop_source(tk::Interp& interp, MessageFilter filter);

}  // namespace tessarin::platform
