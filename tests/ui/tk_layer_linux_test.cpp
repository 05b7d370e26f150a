// Tests of the layer over Tcl and Tk that only X11 has: errors the X server reports about the
// windows of other programs.
#include <gtest/gtest.h>
// After gtest: Xlib defines macros such as None that gtest's own names would collide with.
#include <X11/Xlib.h>
#include <tk.h>

#include "tk/interp.h"

namespace tessarin::tk {
namespace {

// A drag source that closes its window before the drop is answered: requests about that window
// fail at the X server. Xlib's default handler would print the error and end the process.
TEST(TkLayer, ErrorsAboutWindowsOfOtherProgramsThatAreGoneDoNotEndTheProgram) {
  Interp interp;
  Display* display = Tk_Display(Tk_MainWindow(interp.raw()));

  // Another program's window, already closed.
  Display* other = XOpenDisplay(DisplayString(display));
  ASSERT_NE(other, nullptr);
  const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XSync(other, False);
  XDestroyWindow(other, gone);
  XCloseDisplay(other);

  XEvent finished{};
  finished.xclient.type = ClientMessage;
  finished.xclient.window = gone;
  finished.xclient.message_type = XInternAtom(display, "XdndFinished", False);
  finished.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &finished);  // BadWindow
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, gone, &root, &x, &y, &width, &height, &border, &depth);  // BadDrawable
  char* name = XGetAtomName(display, static_cast<Atom>(0x7fffff00));             // BadAtom
  if (name != nullptr) XFree(name);
  XSync(display, False);
  interp.eval_fixed("update");

  EXPECT_EQ(interp.call({"winfo", "exists", "."}).str(), "1");
}

}  // namespace
}  // namespace tessarin::tk
