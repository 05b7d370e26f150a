// The main window among the desktop's windows on X11: the window manager's workspaces
// (_NET_CURRENT_DESKTOP, _NET_WM_DESKTOP) and the stacking order of the root window's children.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <tk.h>

#include <optional>

#include "platform/desktop/window_place.h"

namespace tessarin::platform {

namespace {

// The window the window manager manages for Tk's main window: Tk's wrapper, the parent of the
// top level's own window. None when there is none.
Window wrapper_of(Display* display, Tk_Window main_window) {
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, Tk_WindowId(main_window), &root, &parent, &children, &count) == 0) {
    return None;
  }
  if (children != nullptr) XFree(children);
  return parent == root ? Tk_WindowId(main_window) : parent;
}

std::optional<long> cardinal_property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const Atom property = XInternAtom(display, name, False);
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<long> value;
  if (type == XA_CARDINAL && format == 32 && count == 1) {
    value = *reinterpret_cast<long*>(data);
  }
  if (data != nullptr) XFree(data);
  return value;
}

// Whether window or a window inside it (down to two levels: a frame, its client, Tk's own) is
// one of Tk's.
bool holds_tk_window(Display* display, Window window, int depth) {
  if (Tk_IdToWindow(display, window) != nullptr) return true;
  if (depth == 0) return false;
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
  bool found = false;
  for (unsigned i = 0; i < count && !found; ++i) {
    found = holds_tk_window(display, children[i], depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool overlaps(const Box& other) const {
    return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
           other.y < y + height;
  }
};

}  // namespace

void move_to_current_workspace(tk::Interp& interp) {
  const Tk_Window main_window = Tk_MainWindow(interp.raw());
  if (main_window == nullptr || Tk_WindowId(main_window) == None) return;
  Display* display = Tk_Display(main_window);
  const Window root = RootWindowOfScreen(Tk_Screen(main_window));
  const std::optional<long> current = cardinal_property(display, root, "_NET_CURRENT_DESKTOP");
  const Window wrapper = wrapper_of(display, main_window);
  if (!current || wrapper == None) return;
  const std::optional<long> now = cardinal_property(display, wrapper, "_NET_WM_DESKTOP");
  // 0xFFFFFFFF: shown on every workspace.
  if (!now || *now == *current || *now == 0xFFFFFFFFL) return;
  // The window manager moves a managed window when asked by a message to the root window.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = wrapper;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_DESKTOP", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = *current;
  event.xclient.data.l[1] = 2;  // the source: a pager, which the user directs
  XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

bool main_window_in_front(tk::Interp& interp) {
  const Tk_Window main_window = Tk_MainWindow(interp.raw());
  if (main_window == nullptr || Tk_WindowId(main_window) == None) return false;
  Display* display = Tk_Display(main_window);
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  // The window manager's frame around the main window, a child of the root window.
  Window own = wrapper_of(display, main_window);
  while (own != None) {
    if (XQueryTree(display, own, &root, &parent, &children, &count) == 0) return false;
    if (children != nullptr) XFree(children);
    if (parent == root) break;
    own = parent;
  }
  XWindowAttributes attributes;
  // A frame the window manager unmapped: minimised, or on another workspace.
  if (own == None || XGetWindowAttributes(display, own, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return false;
  }
  const Box own_box{attributes.x, attributes.y, attributes.width, attributes.height};
  // The root's children come bottom first: those after the frame are above it.
  if (XQueryTree(display, root, &root, &parent, &children, &count) == 0) return true;
  bool above = false, covered = false;
  for (unsigned i = 0; i < count && !covered; ++i) {
    if (children[i] == own) {
      above = true;
      continue;
    }
    // Menus and tooltips (override-redirect) come and go by themselves; the program's own
    // dialogs are not another program.
    if (!above || XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable || attributes.override_redirect ||
        attributes.c_class != InputOutput) {
      continue;
    }
    const Box box{attributes.x, attributes.y, attributes.width, attributes.height};
    covered = box.overlaps(own_box) && !holds_tk_window(display, children[i], 2);
  }
  if (children != nullptr) XFree(children);
  return !covered;
}

}  // namespace tessarin::platform
