// The look on X11: a CJK font family for Tk's named fonts, and Tk's scaling from the scale that
// the desktop sets for X11 programs.
#include <tk.h>
// After tk.h, which brings Xlib.
#include <X11/Xatom.h>
#include <X11/Xresource.h>

#include <charconv>
#include <string>
#include <vector>

#include "platform/desktop/tray_icon_linux.h"
#include "platform/display/look.h"
#include "platform/display/look_linux_for_tests.h"

namespace tessarin::platform {

namespace {

// The text of the root window's RESOURCE_MANAGER as it is now (xrdb's resources; the copy that
// Xlib took when Tk opened the display may be older), or an empty text.
std::string root_resources(Tk_Window main_window) {
  Display* display = Tk_Display(main_window);
  const Window root = RootWindow(display, Tk_ScreenNumber(main_window));
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  // Up to 1 MB of resources (the length is counted in 32-bit units).
  const int status = XGetWindowProperty(display, root, XA_RESOURCE_MANAGER, 0, 1L << 18, False,
                                        XA_STRING, &type, &format, &count, &left, &data);
  std::string text;
  if (status == Success && data != nullptr && format == 8) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

}  // namespace

std::optional<double> xft_dpi_in_resources(std::string_view resources) {
  if (resources.empty()) return std::nullopt;
  XrmInitialize();
  const std::string text(resources);
  XrmDatabase database = XrmGetStringDatabase(text.c_str());
  if (database == nullptr) return std::nullopt;
  char* type = nullptr;
  XrmValue value{};
  std::optional<double> dpi;
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    const std::string_view word(value.addr, value.size > 0 ? value.size - 1 : 0);
    const std::size_t start = word.find_first_not_of(" \t");
    if (start != std::string_view::npos) {
      double number = 0;
      const char* end = word.data() + word.size();
      const auto [rest, error] = std::from_chars(word.data() + start, end, number);
      const bool only_blanks_after =
          std::string_view(rest, end - rest).find_first_not_of(" \t") == std::string_view::npos;
      if (error == std::errc() && only_blanks_after && number >= 48 && number <= 960) {
        dpi = number;
      }
    }
  }
  XrmDestroyDatabase(database);
  return dpi;
}

void apply_platform_look(tk::Interp& interp) {
  // Desktops scale X11 programs through Xft.dpi (GNOME's large text, KDE's scaling) while the X
  // server still reports its own DPI. Tk's fonts follow Xft.dpi already; Tk's scaling, from
  // which the window's pixel sizes grow, is made to follow it too, so that the texts keep the
  // room they have at 96 DPI.
  if (const Tk_Window main_window = Tk_MainWindow(interp.raw()); main_window != nullptr) {
    if (const std::optional<double> dpi = xft_dpi_in_resources(root_resources(main_window))) {
      // Written without the C library's locale, which could give a decimal comma.
      char scaling[32];
      const auto written = std::to_chars(scaling, scaling + sizeof scaling, *dpi / 72.0);
      interp.call({"tk", "scaling", tk::Obj(std::string_view(scaling, written.ptr - scaling))});
    }
  }
  interp.eval_fixed(R"tcl(
    if {[tk windowingsystem] eq "x11"} {
        foreach family {"Noto Sans CJK SC" "Noto Sans CJK" "WenQuanYi Micro Hei"} {
            if {$family in [font families]} {
                foreach name {TkDefaultFont TkTextFont TkMenuFont TkHeadingFont TkCaptionFont
                              TkSmallCaptionFont TkIconFont TkTooltipFont} {
                    font configure $name -family $family -size 9
                }
                break
            }
        }
    }
  )tcl");
}

// The sizes window managers and task bars take most, from the smallest up: each picks the one
// nearest its own size.
void show_program_icon(tk::Interp& interp) {
  std::vector<tk::Obj> command = {"wm", "iconphoto", ".", "-default"};
  for (const int size : {16, 32, 48, 64, 128}) {
    const tk::Pixels pixels = program_icon_at(interp, size);
    if (pixels.argb.empty()) continue;
    const std::string name = "::tessarin::program_icon" + std::to_string(size);
    tk::put_photo(interp, name, pixels);
    command.emplace_back(name);
  }
  if (command.size() > 4) interp.call(command);
}

}  // namespace tessarin::platform
