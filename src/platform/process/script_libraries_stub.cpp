// Where Tcl finds its script libraries on Linux: where the system's Tcl was installed, which it
// knows itself, so there is nothing to prepare.
#include "platform/process/startup.h"

namespace tessarin::platform {

Status prepare_script_libraries() {
  return Status::success();
}

void forget_script_libraries() {}

}  // namespace tessarin::platform
