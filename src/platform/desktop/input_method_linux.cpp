// The input method on X11: Tk's calls to XCreateIC pass through the program's own XCreateIC,
// which refuses a context for the windows kept off and hands every other call to Xlib.
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <tk.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop/input_method.h"

namespace tessarin::platform {

namespace {

// A window refused an input context: Tk's and the system's.
struct KeptOff {
  Tk_Window tk_window;
  Display* display;
  Window window;
};

// Only Tk's thread creates contexts.
std::vector<KeptOff>& windows_kept_off() {
  static std::vector<KeptOff> windows;
  return windows;
}

bool kept_off(Display* display, Window window) {
  return std::any_of(windows_kept_off().begin(), windows_kept_off().end(),
                     [&](const KeptOff& k) { return k.display == display && k.window == window; });
}

// A window destroyed is forgotten: the server may give its number to another window later.
void forget_when_destroyed(ClientData tk_window, XEvent* event) {
  if (event->type != DestroyNotify) return;
  std::erase_if(windows_kept_off(),
                [&](const KeptOff& k) { return k.tk_window == static_cast<Tk_Window>(tk_window); });
}

Tk_Window tk_window_of(tk::Interp& interp, const std::string& path) {
  // winfo id fails for a path that is no window, and makes the X window when there is none yet.
  interp.call({"winfo", "id", path});
  return Tk_NameToWindow(interp.raw(), path.c_str(), Tk_MainWindow(interp.raw()));
}

}  // namespace

void keep_input_method_off(tk::Interp& interp, const std::string& path) {
  const Tk_Window window = tk_window_of(interp, path);
  if (window == nullptr || kept_off(Tk_Display(window), Tk_WindowId(window))) return;
  windows_kept_off().push_back({window, Tk_Display(window), Tk_WindowId(window)});
  Tk_CreateEventHandler(window, StructureNotifyMask, forget_when_destroyed, window);
}

bool has_input_context(tk::Interp& interp, const std::string& path) {
  const Tk_Window window = tk_window_of(interp, path);
  return window != nullptr && !kept_off(Tk_Display(window), Tk_WindowId(window));
}

}  // namespace tessarin::platform

// Tk asks Xlib for a context per window as the window handles its first event (and asks again
// where it reconnects to a restarted input method), with its client and focus window among the
// arguments. Refused,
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
      refused = refused || tessarin::platform::kept_off(XDisplayOfIM(im), window);
    }
  }
  va_end(args);
  if (refused || xlib_create == nullptr) return nullptr;
  return xlib_create(im, names[0], values[0], names[1], values[1], names[2], values[2], names[3],
                     values[3], names[4], values[4], names[5], values[5], names[6], values[6],
                     names[7], values[7], nullptr);
}
