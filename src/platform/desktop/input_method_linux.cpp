// The input method on X11: Tk's calls to XCreateIC pass through the program's own XCreateIC,
// which refuses a context for the windows kept off and hands every other call to Xlib.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop/input_method.h"

namespace tessarin::platform {

namespace {

// The windows refused an input context. Only Tk's thread creates contexts.
std::vector<Window>& windows_kept_off() {
  static std::vector<Window> windows;
  return windows;
}

bool kept_off(Window window) {
  for (const Window w : windows_kept_off()) {
    if (w == window) return true;
  }
  return false;
}

Window window_id(tk::Interp& interp, const std::string& path) {
  // winfo id makes the X window first when the widget has none yet.
  const std::string id = interp.call({"winfo", "id", path}).str();
  return static_cast<Window>(std::strtoull(id.c_str(), nullptr, 16));
}

}  // namespace

void keep_input_method_off(tk::Interp& interp, const std::string& path) {
  const Window window = window_id(interp, path);
  if (window != None && !kept_off(window)) windows_kept_off().push_back(window);
}

bool has_input_context(tk::Interp& interp, const std::string& path) {
  return !kept_off(window_id(interp, path));
}

}  // namespace tessarin::platform

// Tk asks Xlib for a context per window as the window handles its first event (and again after
// the input method restarts), with its client and focus window among the arguments. Refused,
// Tk reads the window's keys without the input method: they reach its bindings as typed, and
// no candidate window opens over it. Tk passes at most four attributes; up to eight are handed
// on, the rest are dropped.
extern "C" XIC XCreateIC(XIM im, ...) {
  using CreateIC = XIC (*)(XIM, ...);
  static const auto xlib_create = reinterpret_cast<CreateIC>(dlsym(RTLD_NEXT, "XCreateIC"));
  constexpr int kPairs = 8;
  const char* names[kPairs] = {};
  XPointer values[kPairs] = {};
  bool refused = false;
  va_list args;
  va_start(args, im);
  for (int i = 0; i < kPairs; ++i) {
    names[i] = va_arg(args, const char*);
    if (names[i] == nullptr) break;
    values[i] = va_arg(args, XPointer);
    if (std::strcmp(names[i], XNClientWindow) == 0 || std::strcmp(names[i], XNFocusWindow) == 0) {
      const auto window = static_cast<Window>(reinterpret_cast<std::uintptr_t>(values[i]));
      refused = refused || tessarin::platform::kept_off(window);
    }
  }
  va_end(args);
  if (refused || xlib_create == nullptr) return nullptr;
  return xlib_create(im, names[0], values[0], names[1], values[1], names[2], values[2], names[3],
                     values[3], names[4], values[4], names[5], values[5], names[6], values[6],
                     names[7], values[7], nullptr);
}
