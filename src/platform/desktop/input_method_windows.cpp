// The input method on Windows: the window kept off has no input context associated.
#include <windows.h>
// windows.h first: imm.h relies on its types.
#include <imm.h>

#include <cstdlib>

#include "platform/desktop/input_method.h"

namespace tessarin::platform {

namespace {

HWND window_handle(tk::Interp& interp, const std::string& path) {
  // winfo id gives the widget's own window handle, making it first when there is none yet.
  const std::string id = interp.call({"winfo", "id", path}).str();
  return reinterpret_cast<HWND>(
      static_cast<std::uintptr_t>(std::strtoull(id.c_str(), nullptr, 16)));
}

}  // namespace

void keep_input_method_off(tk::Interp& interp, const std::string& path) {
  // No context: the window's keys arrive as WM_KEYDOWN and WM_CHAR, never as a composition.
  ImmAssociateContextEx(window_handle(interp, path), nullptr, 0);
}

bool has_input_context(tk::Interp& interp, const std::string& path) {
  const HWND window = window_handle(interp, path);
  const HIMC context = ImmGetContext(window);
  if (context == nullptr) return false;
  ImmReleaseContext(window, context);
  return true;
}

}  // namespace tessarin::platform
