// The system's watch of a file on Windows: none is used. Tcl's notifier waits on no descriptors
// there, and a look at the file's stamp twice a second costs next to nothing.
#include "platform/files/file_change_watch_state.h"

namespace tessarin::platform {

bool start_system_watch(FileChangeWatch::State& /*state*/) {
  return false;
}

}  // namespace tessarin::platform
