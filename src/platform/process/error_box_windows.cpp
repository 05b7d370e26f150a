// The desktop on Windows: the error box from MessageBoxW.
#include <windows.h>

#include "platform/base/wide_text_windows.h"
#include "platform/process/error_box.h"

namespace tessarin::platform {

// Without an owner window, so it works before Tk has started and after it failed to.
bool show_error_box(const std::string& title, const std::string& text) {
  std::wstring wide_title;
  std::wstring wide_text;
  to_wide(title, wide_title);
  to_wide(text, wide_text);
  MessageBoxW(nullptr, wide_text.c_str(), wide_title.c_str(),
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
  return true;
}

}  // namespace tessarin::platform
