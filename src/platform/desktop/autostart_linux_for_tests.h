// The log-in entry on Linux: where it lives and what it says, apart from the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/desktop/autostart.h"

namespace tessarin::platform {

// $XDG_CONFIG_HOME/autostart/tessarin.desktop when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/autostart/tessarin.desktop; empty when neither is known. Null stands for an
// unset variable.
std::filesystem::path autostart_entry_file(const char* xdg_config_home, const char* home);

// The program a process runs, by its /proc/<pid>/exe link: its path, and program_gone when that
// path no longer names the running file (deleted, replaced by another, or moved).
struct RunningProgram {
  std::string path;
  AutostartRefusal refusal = AutostartRefusal::none;
};
RunningProgram program_behind(const std::filesystem::path& link);

// The first character of executable that keeps a log-in entry from starting it (a control
// character as U+XXXX, or %); empty when there is none.
std::string unstartable_character(const std::string& executable);

// The desktop entry that starts executable with list; its Exec line quotes both paths as desktop
// entries require. Nothing for a path that an Exec line cannot start (see
// unstartable_character; a control character in the list's folder).
std::optional<std::string> autostart_entry_text(const std::string& executable,
                                                const LoginList& list);

}  // namespace tessarin::platform
