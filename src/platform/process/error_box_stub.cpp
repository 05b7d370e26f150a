// The desktop on X11: no error box exists without a toolkit, so it answers nothing and the
// window layer uses Tk instead.
#include "platform/process/error_box.h"

namespace tessarin::platform {

bool show_error_box(const std::string& /*title*/, const std::string& /*text*/) {
  return false;
}

}  // namespace tessarin::platform
