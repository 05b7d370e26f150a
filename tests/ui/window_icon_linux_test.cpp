// The main window's own icon on X11, as a window manager reads it from the window's property.
#include "platform/desktop/tray_icon_linux.h"
#include "support/gui_fixture.h"
// After gtest, whose names Xlib's macros would take.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <tk.h>

namespace tessarin::testing {
namespace {

using WindowIconTest = GuiTest;

// _NET_WM_ICON of the window's frame (the parent of the main window's own X window, which Tk
// makes): its pictures, each as width, height and pixels.
std::vector<unsigned long> net_wm_icon(tk::Interp& interp) {
  Display* display = Tk_Display(Tk_MainWindow(interp.raw()));
  Window root = 0;
  Window frame = 0;
  Window* children = nullptr;
  unsigned int child_count = 0;
  XQueryTree(display, Tk_WindowId(Tk_MainWindow(interp.raw())), &root, &frame, &children,
             &child_count);
  if (children) XFree(children);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  if (XGetWindowProperty(display, frame, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    values.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return values;
}

TEST_F(WindowIconTest, TheWindowShowsTheProgramsIconAtTheTaskBarsSizes) {
  start();
  ASSERT_TRUE(run_until([&] { return !net_wm_icon(*interp_).empty(); }));
  const std::vector<unsigned long> icon = net_wm_icon(*interp_);
  std::vector<unsigned long> sizes;
  for (std::size_t at = 0; at + 1 < icon.size(); at += 2 + icon[at] * icon[at + 1]) {
    EXPECT_EQ(icon[at], icon[at + 1]) << "square";
    sizes.push_back(icon[at]);
    if (icon[at] == 32) {
      // The middle pixel is the program's icon's.
      const tk::Pixels expected = platform::program_icon_at(*interp_, 32);
      EXPECT_EQ(icon[at + 2 + 16 * 32 + 16] & 0xffffffffu, expected.at(16, 16));
    }
  }
  EXPECT_EQ(sizes, (std::vector<unsigned long>{16, 32, 48, 64, 128}));
}

}  // namespace
}  // namespace tessarin::testing
