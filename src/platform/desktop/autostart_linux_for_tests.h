// The log-in entry on Linux: where it lives and what it says, apart from the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tessarin::platform {

// $XDG_CONFIG_HOME/autostart/tessarin.desktop when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/autostart/tessarin.desktop; empty when neither is known. Null stands for an
// unset variable.
std::filesystem::path autostart_entry_file(const char* xdg_config_home, const char* home);

// The desktop entry that starts executable with --user-data; its Exec line quotes the path as
// desktop entries require. Nothing for a path that an Exec line cannot hold (a control
// character in it).
std::optional<std::string> autostart_entry_text(const std::string& executable);

}  // namespace tessarin::platform
