// Which dropped files the list takes.
#pragma once

#include <string>

namespace tessarin {

// True when the path does not name a directory and ends, in any letter case, with one of the
// extensions a drop accepts (.lnk .exe .bat .cmd .url). Whether it exists is the caller's test.
bool is_supported_drop_file(const std::string& path);

}  // namespace tessarin
