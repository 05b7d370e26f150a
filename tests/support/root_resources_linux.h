// The X resources of the display's root window (as xrdb sets them) replaced for one test, and
// put back as they were when it ends.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace tessarin::testing {

class RootResources {
 public:
  // Writes resources into the root window's RESOURCE_MANAGER on $DISPLAY (changes the display
  // for every program on it until the destructor runs).
  explicit RootResources(const std::string& resources) : display_(XOpenDisplay(nullptr)) {
    if (display_ == nullptr) throw std::runtime_error("no X display");
    previous_ = read();
    write(resources);
  }
  ~RootResources() {
    if (previous_) {
      write(*previous_);
    } else {
      XDeleteProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER);
    }
    XSync(display_, False);
    XCloseDisplay(display_);
  }
  // The DPI that the server reports, from its screen's size in millimetres.
  double server_dpi() const {
    const int screen = DefaultScreen(display_);
    return DisplayWidth(display_, screen) * 25.4 / DisplayWidthMM(display_, screen);
  }

  RootResources(const RootResources&) = delete;
  RootResources& operator=(const RootResources&) = delete;

 private:
  std::optional<std::string> read() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, 0, 1L << 18,
                       False, XA_STRING, &type, &format, &count, &left, &data);
    std::optional<std::string> text;
    if (data != nullptr && format == 8) text.emplace(reinterpret_cast<const char*>(data), count);
    if (data != nullptr) XFree(data);
    return text;
  }
  void write(const std::string& resources) {
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    static_cast<int>(resources.size()));
    XSync(display_, False);
  }

  Display* display_;
  std::optional<std::string> previous_;
};

}  // namespace tessarin::testing
