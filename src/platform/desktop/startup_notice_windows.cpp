// The startup notification on Windows: a later start gives the running copy the right to take the
// foreground itself (see later_starts.h), so there is no token to use.
#include "platform/desktop/startup_notice.h"

namespace tessarin::platform {

void adopt_startup_id(tk::Interp& /*interp*/, const std::string& /*startup_id*/) {}

void end_startup_feedback(tk::Interp& /*interp*/, const std::string& /*startup_id*/) {}

}  // namespace tessarin::platform
