// A start that ends without a window says why in an error box, where a user who started the
// program from a desktop (with no console) looks.
#pragma once

#include <string>

namespace tessarin {

// Shows an error box titled "启动失败" with what (the program's own text) and the reason
// (as start-up printed it on standard error), and waits until the user closes it. The system's
// own box where it has one (Windows); elsewhere a Tk box on an interpreter of its own, with its
// main window hidden, so call it only when no other interpreter exists. Where Tk cannot start
// either (X11 without a display), nothing is shown: standard error is all there is.
void show_start_failure(const std::string& what, const std::string& reason);

}  // namespace tessarin
