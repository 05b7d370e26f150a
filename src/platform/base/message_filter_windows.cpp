// The system's message filter on Windows, looked up at run time.
#include "platform/base/message_filter_windows.h"

namespace tessarin::platform {

MessageFilter system_message_filter() {
  // Looked up at run time: not every mingw-w64 declares it (it needs _WIN32_WINNT 0x0601).
  using Change = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  constexpr DWORD kAllow = 1;  // MSGFLT_ALLOW
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return {};
  const auto change = reinterpret_cast<Change>(
      reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilterEx")));
  if (change == nullptr) return {};
  return [change](HWND window, UINT message) {
    return change(window, message, kAllow, nullptr) != FALSE;
  };
}

}  // namespace tessarin::platform
