// The desktop's scale for X11 programs as its X resources give it, apart from the X request that
// reads them.
#pragma once

#include <optional>
#include <string_view>

namespace tessarin::platform {

// The value of the resource Xft.dpi in resources (the text of the root window's
// RESOURCE_MANAGER, as xrdb keeps it), matched as Xft itself looks it up; nothing when it is not
// set or not a DPI that a screen could have (below 48 or above 960).
std::optional<double> xft_dpi_in_resources(std::string_view resources);

}  // namespace tessarin::platform
