// Starting the program when the user logs in.
#pragma once

#include <filesystem>

#include "platform/base/status.h"

namespace tessarin::platform {

// Whether the log-in entry of this program exists (Windows: the value "Tessarin" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run; Linux: $XDG_CONFIG_HOME/autostart/
// tessarin.desktop, ~/.config when unset). The installer writes and the uninstaller removes the
// same entry.
bool autostart_enabled();

// Writes the entry so that log-in starts this very executable with --user-data (the list in the
// per-user data folder), or removes it. Writes the registry or the autostart folder.
Status set_autostart(bool enabled);

}  // namespace tessarin::platform
