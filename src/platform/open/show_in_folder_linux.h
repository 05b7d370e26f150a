// Showing a file in its folder in the desktop's file manager on Linux.
#pragma once

#include <string>

#include "platform/base/status.h"

namespace tessarin::platform {

// Asks the file manager on the session bus to show target selected in its folder; where none
// answers, opens the folder in the default application for folders. Missing when target does not
// exist; failed with GIO's reason. Loads GIO on first use and may wait up to ten seconds for the
// file manager to start and answer: not a call for the window's thread. Any thread may make it.
Status show_in_file_manager(const std::string& target);

}  // namespace tessarin::platform
