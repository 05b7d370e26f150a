// Whether a desktop entry may start its application when it is opened, decided as file managers
// do, so that an entry someone was sent cannot pose as a document and run a command.
#pragma once

#include <string>
#include <vector>

#include "platform/base/gio_linux.h"

namespace tessarin::platform {

// The folders the desktop's menus read entries from, as real paths:
// $XDG_DATA_HOME/applications (by default ~/.local/share/applications) and "applications" in
// each folder of $XDG_DATA_DIRS (by default /usr/local/share and /usr/share). Relative folders
// in the variables are ignored; folders that do not exist are left out.
std::vector<std::string> application_folders();

// An entry inside an application folder (or in a folder below one, reached through links or
// not) is installed and may run. Any other entry only when the user may execute it; in a GNOME
// session it must also be marked trusted ("metadata::trusted", set by GNOME's "Allow
// Launching"), as GNOME asks of entries outside the menus.
bool desktop_entry_may_run(const gio::Functions& g, const std::string& path);

}  // namespace tessarin::platform
