#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// The paths carried by a drop, in order. The data is a Tcl list of paths; each element is
// trimmed and loses "{", "}" and '"' at both ends. Data that is not a well-formed list is one
// path (possibly empty after the stripping); blank data gives no path at all.
std::vector<std::string> read_drop_paths(std::string_view data);

// True when the path does not name a directory and ends, in any letter case, with one of the
// extensions a drop accepts (.lnk .exe .bat .cmd .url). Whether it exists is the caller's test.
bool is_supported_drop_file(const std::string& path);

}  // namespace tessarin
