// Which dropped files the list takes, what they call themselves, and the file dialog's patterns
// for this system's own programs.
#pragma once

#include <optional>
#include <string>

namespace tessarin::platform {

// True when the path does not name a directory and ends, in any letter case, with one of the
// extensions a drop accepts (.lnk .exe .bat .cmd .url). On Linux also a desktop entry
// (.desktop) and a regular file with an execute bit that is a program or a script; never a
// file for its execute bit alone. Whether it exists is the caller's test.
bool is_supported_drop_file(const std::string& path);

// The name a file gives itself, where the system has such a thing: a desktop entry's Name in
// the user's language on Linux. Nothing otherwise (the caller guesses from the path).
std::optional<std::string> own_display_name(const std::string& path);

// The file dialog's patterns for this system's own programs ("*.desktop *.sh" on Linux); empty
// where the common list of extensions already covers them.
std::string native_program_patterns();

}  // namespace tessarin::platform
