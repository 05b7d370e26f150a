// Where the main window stands among the desktop's windows: its workspace, and whether another
// window covers it.
#pragma once

#include "tk/interp.h"

namespace tessarin::platform {

// Puts interp's main window on the workspace the user is looking at (X11: its _NET_WM_DESKTOP
// set to the window manager's _NET_CURRENT_DESKTOP), so that bringing it forward shows it there
// rather than switching the screen to the workspace it was left on. Does nothing where the window
// manager has no workspaces, or where the system moves a window itself (Windows).
void move_to_current_workspace(tk::Interp& interp);

// True while interp's main window is on the screen (shown, not minimised, on this workspace) and
// no shown window of another program above it overlaps it.
bool main_window_in_front(tk::Interp& interp);

}  // namespace tessarin::platform
