// Starting the program when the user logs in.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/status.h"

namespace tessarin::platform {

// The list a start at log-in opens: the one in the per-user data folder (--user-data), or the one
// in folder (--folder).
struct LoginList {
  bool data_folder = false;
  std::filesystem::path folder;  // absolute; used when data_folder is false
};

// Whether the log-in entry of this program (Windows: the value "Tessarin" under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run; Linux: $XDG_CONFIG_HOME/autostart/
// tessarin.desktop, ~/.config when unset) starts this very executable, where it is now, with
// list. The installer writes and the uninstaller removes the same entry.
bool autostart_enabled(const LoginList& list);

// Why set_autostart refused to write the entry, beside a failure of the system.
enum class AutostartRefusal {
  none,
  program_gone,         // the running executable was deleted, replaced or moved (detail: its path)
  unstartable_program,  // its path holds a character a log-in start cannot take (detail: it)
};

struct AutostartChange {
  AutostartChange(Status status_, AutostartRefusal refusal_ = AutostartRefusal::none,
                  std::string detail_ = {})
      : status(std::move(status_)), refusal(refusal_), detail(std::move(detail_)) {}
  Status status;
  AutostartRefusal refusal;
  std::string detail;
};

// The command line that starts this very executable with list, as a desktop's own keyboard
// shortcut takes it (Linux: each path in double quotes, with ", `, $ and \ taken by a
// backslash; Windows: the log-in entry's command). Empty when the list's folder is unknown.
std::string start_command(const LoginList& list);

// Writes the entry so that log-in starts this very executable with list, or removes this
// program's entry (another program's stays). Writes the registry or the autostart folder.
AutostartChange set_autostart(bool enabled, const LoginList& list);

}  // namespace tessarin::platform
