// The startup notification on X11: the launch's id on the main window (_NET_STARTUP_ID), and the
// "remove" message that ends the launch, sent to the root window in pieces of 20 bytes.
#include <X11/Xlib.h>
#include <tk.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/desktop/startup_notice.h"
#include "platform/desktop/startup_notice_linux_for_tests.h"

namespace tessarin::platform {

namespace {

// The window the window manager manages for Tk's main window: Tk's wrapper, which holds the
// main window's own X window (and its menu bar). None without a main window.
Window managed_window(Tcl_Interp* interp, Display** display) {
  const Tk_Window main_window = Tk_MainWindow(interp);
  if (main_window == nullptr) return None;
  *display = Tk_Display(main_window);
  Tk_MakeWindowExist(main_window);
  Window root = None, parent = None, *children = nullptr;
  unsigned count = 0;
  if (XQueryTree(*display, Tk_WindowId(main_window), &root, &parent, &children, &count) == 0) {
    return None;
  }
  if (children != nullptr) XFree(children);
  return parent == root || parent == None ? Tk_WindowId(main_window) : parent;
}

}  // namespace

std::string startup_remove_message(const std::string& startup_id) {
  const bool quoted = startup_id.find_first_of(" \"\\") != std::string::npos;
  std::string value;
  for (const char c : startup_id) {
    if (quoted && (c == '"' || c == '\\')) value += '\\';
    value += c;
  }
  return "remove: ID=" + (quoted ? "\"" + value + "\"" : value);
}

// Sets the property on the server; the raise and focus that follow on the same connection reach
// the window manager after it.
void adopt_startup_id(tk::Interp& interp, const std::string& startup_id) {
  Display* display = nullptr;
  const Window window = managed_window(interp.raw(), &display);
  if (window == None || startup_id.empty()) return;
  XChangeProperty(display, window, XInternAtom(display, "_NET_STARTUP_ID", False),
                  XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(startup_id.data()),
                  static_cast<int>(startup_id.size()));
  XFlush(display);
}

// Sends client messages to the root window (the desktop's launch feedback listens there): the
// first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO, the last holding the message's
// closing NUL byte.
void end_startup_feedback(tk::Interp& interp, const std::string& startup_id) {
  Display* display = nullptr;
  const Window window = managed_window(interp.raw(), &display);
  if (window == None || startup_id.empty()) return;
  const Tk_Window main_window = Tk_MainWindow(interp.raw());
  const Window root = RootWindow(display, Tk_ScreenNumber(main_window));
  const Atom begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(display, "_NET_STARTUP_INFO", False);
  const std::string message = startup_remove_message(startup_id) + '\0';
  for (std::size_t at = 0; at < message.size(); at += sizeof(XClientMessageEvent::data.b)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = at == 0 ? begin : more;
    event.xclient.format = 8;
    std::memcpy(event.xclient.data.b, message.data() + at,
                std::min(message.size() - at, sizeof(XClientMessageEvent::data.b)));
    XSendEvent(display, root, False, PropertyChangeMask, &event);
  }
  XFlush(display);
}

}  // namespace tessarin::platform
