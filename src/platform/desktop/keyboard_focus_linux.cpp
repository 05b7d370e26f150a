// The keyboard focus on X11: the server's input focus, looked up among Tk's windows.
#include <X11/Xlib.h>
#include <tk.h>

#include "platform/desktop/keyboard_focus.h"

namespace tessarin::platform {

bool program_has_keyboard_focus(tk::Interp& interp) {
  const Tk_Window main_window = Tk_MainWindow(interp.raw());
  if (main_window == nullptr) return false;
  Display* display = Tk_Display(main_window);
  Window focus = None;
  int revert_to = 0;
  XGetInputFocus(display, &focus, &revert_to);
  // The focus may be on a window inside one of Tk's (an embedded one) as well.
  while (focus != None && focus != PointerRoot) {
    if (Tk_IdToWindow(display, focus) != nullptr) return true;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, focus, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) return false;
    focus = parent;
  }
  return false;
}

}  // namespace tessarin::platform
