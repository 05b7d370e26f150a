// placeholder: starting at log-in on Windows is not built yet; this file is replaced by the real
// one.
#include "platform/autostart.h"

namespace tessarin::platform {

bool autostart_enabled() {
  return false;
}

Status set_autostart(bool /*enabled*/) {
  return Status::failure("not built yet");
}

}  // namespace tessarin::platform
