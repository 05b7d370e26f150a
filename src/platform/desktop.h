// What the desktop offers a program without any toolkit: the screen's work area and an error box.
#pragma once

#include <optional>
#include <string>

namespace tessarin::platform {

// A rectangle of the screen in the display's own pixels.
struct WorkArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The part of the main screen that windows may take: on Windows the primary monitor without the
// task bar and docked bars. Nothing where the system has no such notion without a window manager
// (X11): take the screen's size there.
std::optional<WorkArea> work_area();

// Shows a modal error box with an OK button where the system has one of its own (Windows:
// MessageBoxW) and waits until the user closes it; answers true. Answers false and shows nothing
// where a box needs a toolkit (X11), so the caller may show one through Tk.
bool show_error_box(const std::string& title, const std::string& text);

}  // namespace tessarin::platform
