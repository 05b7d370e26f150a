// The window on Linux as the tests see it: desktop entries and shell scripts join the file
// dialogs' common extensions; a pop-up menu and a message box are Tk windows of their own.
#include "support/system_ui.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>

#include <string>

namespace tessarin::testing {

// Gives the GUI tests the expected dialog filters and drives Tk's own windows on X11. The key and
// menu helpers act through Tcl at once, whereas watch_message_box has to plant a timer script
// before show blocks, because only the event loop inside show can run it; the result comes back
// through a Tcl variable. screen_colours goes past Tk and asks the X server for the pixels.
const Filters kAddFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url *.desktop *.sh"},
    {"快捷方式", "*.lnk"},
    {"程序", "*.exe"},
    {"批处理", "*.bat *.cmd"},
    {"网址快捷方式", "*.url"},
    {"桌面程序", "*.desktop *.sh"},
    {"所有文件", "*.*"},
};
const Filters kReselectFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url *.desktop *.sh"},
    {"所有文件", "*.*"},
};

void add_press_key_command(tk::Interp& interp) {
  interp.eval_fixed(R"(
    namespace eval ::tessarin_test {
      proc press_key {widget key} { event generate $widget $key }
    }
  )");
}

bool shows_menu(tk::Interp& interp, const std::string& menu, const std::function<void()>& gesture) {
  gesture();
  const bool shown = interp.call({"winfo", "ismapped", menu}).str() == "1";
  if (shown) interp.call({menu, "unpost"});
  return shown;
}

// Tk's message box is a Dialog toplevel whose buttons are gridded into its bottom frame.
std::optional<ShownBox> watch_message_box(tk::Interp& interp, const std::function<void()>& show) {
  // read_box looks again every 20 ms with 250 tries, about five seconds, then stops rescheduling
  // itself. The variable box is emptied first, so a result from an earlier call cannot pass for
  // this one.
  interp.eval_fixed(R"tcl(
    namespace eval ::tessarin_test {
      proc read_box {tries} {
        set w .__tk__messagebox
        if {![winfo exists $w] || ![winfo ismapped $w]} {
          if {$tries > 0} {after 20 [list ::tessarin_test::read_box [incr tries -1]]}
          return
        }
        set buttons {}
        foreach button [grid slaves $w.bot] {
          lappend buttons [list [dict get [grid info $button] -column] $button]
        }
        set buttons [lmap pair [lsort -integer -index 0 $buttons] {lindex $pair 1}]
        set ::tessarin_test::box [list [winfo width $w] [lmap b $buttons {$b cget -text}]]
        [lindex $buttons end] invoke
      }
      set box {}
      after 20 {::tessarin_test::read_box 250}
    }
  )tcl");
  show();
  // A box that was read gives two elements, the width and the list of labels. The empty initial
  // value splits into none and so ends as nullopt.
  const auto box = tk::Interp::split_list(interp.get_var("::tessarin_test::box").str());
  if (!box || box->size() != 2) return std::nullopt;
  return ShownBox{*tk::Interp::split_list(box->back()), std::stoi(box->front())};
}

std::vector<std::uint32_t> screen_colours(tk::Interp& interp, int x, int y, int width) {
  Display* display = Tk_Display(Tk_MainWindow(interp.raw()));
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), x, y, width, 1, AllPlanes, ZPixmap);
  std::vector<std::uint32_t> colours;
  if (image == nullptr) return colours;
  // Moves a channel down by the zero bits below its mask: pixel 0x123456 with mask 0xFF00 leaves
  // 0x3400, and eight shifts make it 0x34.
  const auto field = [](unsigned long pixel, unsigned long mask) {
    unsigned long value = pixel & mask;
    while (mask != 0 && (mask & 1) == 0) mask >>= 1, value >>= 1;
    return static_cast<std::uint32_t>(value & 0xFF);
  };
  for (int at = 0; at < width; ++at) {
    const unsigned long pixel = XGetPixel(image, at, 0);
    colours.push_back(field(pixel, image->red_mask) << 16 | field(pixel, image->green_mask) << 8 |
                      field(pixel, image->blue_mask));
  }
  XDestroyImage(image);
  return colours;
}

}  // namespace tessarin::testing
