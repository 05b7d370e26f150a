// A later start on Windows brings the running copy's window forward itself: it restores and
// raises the window the shared mapping names, and asks the running copy to show it as well.

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_windows_parts.h"

namespace tessarin::platform::claim_detail {
namespace {

// Posts the later-start message to every top-level window of process: the one that listens for
// it answers, the others leave a message they do not know alone.
void ask_to_come_forward(DWORD process) {
  struct Ask {
    DWORD process;
    UINT message;
  } ask{process, RegisterWindowMessageW(kLaterStartMessage)};
  if (ask.message == 0) return;
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        const Ask& ask = *reinterpret_cast<const Ask*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == ask.process) PostMessageW(window, ask.message, 0, 0);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ask));
}

}  // namespace

// Looks at what the running copy shared: brings its window forward once it has one.
Look bring_forward(const SharedState& state, const std::string& identity) {
  const LONG64 window = state.window;
  MemoryBarrier();
  if (window == 0) return Look::not_yet;
  if (std::string_view(state.identity, static_cast<std::size_t>(state.identity_size)) != identity)
    return Look::other_folder;
  const HWND hwnd = reinterpret_cast<HWND>(static_cast<std::intptr_t>(window));
  DWORD process = 0;
  if (!IsWindow(hwnd) || GetWindowThreadProcessId(hwnd, &process) == 0 ||
      process != static_cast<DWORD>(state.owner_process)) {
    return Look::not_yet;  // the window of a copy that ended; the new owner shares its own soon
  }
  if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  // The running copy brings its window forward itself as well (shown again where it was hidden
  // to the tray, with its list or its open dialog focused): this start, which the user has just
  // made, holds the right to take the foreground and hands it on.
  AllowSetForegroundWindow(process);
  ask_to_come_forward(process);
  // A copy that began closing meanwhile has withdrawn its window: it was not the one in front.
  MemoryBarrier();
  if (state.window != window) return Look::not_yet;
  return Look::brought_forward;
}

}  // namespace tessarin::platform::claim_detail
