// The Windows drop source made with a given message filter, and the messages it lets through,
// named for tests (Windows only).
#pragma once

#include <windows.h>

#include <memory>

#include "platform/base/message_filter_windows.h"
#include "platform/drop/drop_source.h"

namespace tessarin::platform {

// The messages of a drop from Explorer: WM_DROPFILES, WM_COPYDATA and WM_COPYGLOBALDATA.
inline constexpr UINT kDropMessages[] = {WM_DROPFILES, WM_COPYDATA, 0x0049};

// A drop source whose window lets kDropMessages through with filter (when it has one), so that
// a program run as administrator still takes files dropped from Explorer.
std::unique_ptr<DropSource> make_drop_source(tk::Interp& interp, MessageFilter filter);

}  // namespace tessarin::platform
