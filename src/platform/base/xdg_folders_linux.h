// The XDG base directories, read by one rule for every part of the program that needs them: the
// data folder, the autostart folder and the folders of installed applications (Linux only).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::platform {

// A base directory: the variable's value (such as XDG_DATA_HOME) when it is an absolute path,
// else below_home inside home when home is an absolute path, else empty. An empty or relative
// value counts as unset, as the XDG rules say.
std::filesystem::path xdg_base_folder(const char* value, const char* home,
                                      std::string_view below_home);

// The parts of a colon-separated list (such as XDG_DATA_DIRS), empty parts left out; fallback's
// parts when value is unset or empty.
std::vector<std::string> xdg_list(const char* value, const char* fallback);

}  // namespace tessarin::platform
