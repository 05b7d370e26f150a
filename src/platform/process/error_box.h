// What the desktop offers a program without any toolkit: an error box.
#pragma once

#include <string>

namespace tessarin::platform {

// Shows a modal error box with an OK button where the system has one of its own (Windows:
// MessageBoxW) and waits until the user closes it; answers true. Answers false and shows nothing
// where a box needs a toolkit (X11), so the caller may show one through Tk.
bool show_error_box(const std::string& title, const std::string& text);

}  // namespace tessarin::platform
