// Keys as typed: a window that the input method leaves alone while the others keep it.
#pragma once

#include <string>

#include "tk/interp.h"

namespace tessarin::platform {

// Makes the Tk window at path get its keys directly, whatever mode the input method is in: on
// X11 Tk is refused an input context for it (each time Tk asks for one), on
// Windows its window has no input context associated. Every other window keeps the input
// method. Call it before the window handles its first event (X11 makes the context then).
// Creates the window's system window when it has none yet; throws tk::TclError when path is
// not a window.
void keep_input_method_off(tk::Interp& interp, const std::string& path);

// Whether the system window of the Tk window at path has an input context: on X11 whether it
// was refused one; on Windows whether ImmGetContext answers one. For tests.
bool has_input_context(tk::Interp& interp, const std::string& path);

}  // namespace tessarin::platform
