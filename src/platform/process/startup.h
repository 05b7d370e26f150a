// The program's entry point and what the system needs before and after Tcl starts.
#pragma once

#include <string>

#include "platform/base/status.h"

namespace tessarin {

// The program itself, with its arguments in UTF-8 (argv[0] the program's name). Defined by the
// program (src/ui/main.cpp); the system's entry point in startup_<system>.cpp calls it.
int program_main(int argc, char** argv);

}  // namespace tessarin

namespace tessarin::platform {

// Before Tcl_FindExecutable: on Windows, points Tcl at the script libraries shipped beside the
// exe (<exe folder>\lib\tcl8.6) through TCL_LIBRARY in the process environment, so Tcl finds its
// encodings (the system code page) and Tk its scripts wherever the folder was unpacked. Nothing
// elsewhere (the system's Tcl knows its own libraries). Answers missing, with the first script
// not found in its reason, when the libraries cannot be used (the folder was not unpacked with
// the exe).
Status prepare_script_libraries();

// After Tk has started: gives TCL_LIBRARY back the value it had before prepare_script_libraries,
// or takes it out of the process environment when it had none, so the programs this one opens
// inherit the user's own. Nothing elsewhere.
void forget_script_libraries();

}  // namespace tessarin::platform
