// The launching desktop's startup notification for a window that another start asked forward:
// the start's activation token on the window, and the end of the desktop's busy feedback.
#pragma once

#include <string>

#include "tk/interp.h"

namespace tessarin::platform {

// Marks the main window as the answer to the start the desktop launched with startup_id (X11:
// its _NET_STARTUP_ID property), so that the window manager, or the compositor through XWayland,
// lets it take the foreground. Call it before the window is raised and focused. Nothing where
// the system has no such token (Windows), or without a main window.
void adopt_startup_id(tk::Interp& interp, const std::string& startup_id);

// Tells the desktop that the start launched with startup_id is over (X11: the startup
// notification's "remove" message on the root window), so that its busy pointer ends.
void end_startup_feedback(tk::Interp& interp, const std::string& startup_id);

}  // namespace tessarin::platform
