// The startup notification's message on X11, apart from the display.
#pragma once

#include <string>

namespace tessarin::platform {

// The "remove" message that ends the launch startup_id: "remove: ID=<value>", the value quoted
// when it holds a blank, a double quote or a backslash (those two then take a backslash).
std::string startup_remove_message(const std::string& startup_id);

}  // namespace tessarin::platform
