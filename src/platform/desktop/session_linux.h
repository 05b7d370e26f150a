// Whether the desktop session is a Wayland one, where X11 clients (through XWayland) can neither
// take keys for the whole desktop nor dock an icon in the desktop's own tray.
#pragma once

#include <cstdlib>
#include <string_view>

namespace tessarin::platform {

// True when WAYLAND_DISPLAY is set and not empty, or XDG_SESSION_TYPE is "wayland".
inline bool wayland_session() {
  const char* wayland_display = std::getenv("WAYLAND_DISPLAY");
  const char* session_type = std::getenv("XDG_SESSION_TYPE");
  return (wayland_display != nullptr && *wayland_display != '\0') ||
         (session_type != nullptr && std::string_view(session_type) == "wayland");
}

}  // namespace tessarin::platform
