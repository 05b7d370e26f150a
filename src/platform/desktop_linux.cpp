// The desktop on X11: neither a work area nor an error box exists without a toolkit or a window
// manager, so both answer nothing and the window layer uses Tk instead.
#include "platform/desktop.h"

namespace tessarin::platform {

std::optional<WorkArea> work_area() {
  return std::nullopt;
}

bool show_error_box(const std::string& /*title*/, const std::string& /*text*/) {
  return false;
}

}  // namespace tessarin::platform
