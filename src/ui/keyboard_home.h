// Where the keyboard goes in the program's windows: into the list whenever the main window gains
// it while no dialog is open, and into the open dialog, raised, while one is.
#pragma once

#include <string>

#include "tk/interp.h"

namespace tessarin {

// Binds, on the main window, that each time it gains the keyboard (the window manager activated
// it, its title bar was clicked, a dialog over it closed) the keyboard goes on to list, or, while
// a message box holds the grab, back to that box, raised. Every message box takes the keyboard
// and comes to the front once it is on the screen, as it may be shown while another program is
// in front (after a drop, a later start, a change from outside); the program's own prompts do so
// themselves. Defines the Tcl command ::tessarin::program_has_keyboard. Call once, after list
// exists.
void keep_keyboard_home(tk::Interp& interp, const std::string& list);

}  // namespace tessarin
