// What the window does in each system's own way, as the GUI tests expect and observe it: the file
// dialogs' filters, how a key is pressed, whether a pop-up menu is shown, and what a message box
// shows.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tk/interp.h"

namespace tessarin::testing {

using Filters = std::vector<std::pair<std::string, std::string>>;

// The filters of the file dialog that adds an item, in order: label and patterns.
extern const Filters kAddFilters;
// The filters of the file dialog that chooses an edited item's new path.
extern const Filters kReselectFilters;

// Makes the Tcl command ::tessarin_test::press_key WIDGET KEY, which presses KEY ("<Return>",
// "<KP_Enter>", "<Escape>") on WIDGET as the keyboard would; the key arrives through the event
// loop. Where Tk cannot generate a key (the keypad's Enter on Windows), the system's own key
// messages are posted to the widget's window instead.
void add_press_key_command(tk::Interp& interp);

// Runs gesture and answers whether it showed menu; a menu it showed is closed again. On Windows
// the menu is the system's own and its loop runs until it closes, so it is watched and closed
// from inside that loop.
bool shows_menu(tk::Interp& interp, const std::string& menu, const std::function<void()>& gesture);

// What a message box showed: its buttons' labels from left to right, without their access keys
// ("是(&Y)" reads "是"), and its width on the screen in pixels.
struct ShownBox {
  std::vector<std::string> buttons;
  int width = 0;
};

// Runs show, which opens a message box over the main window and waits for its answer; once the
// box is up, answers what it shows and clicks its last button (OK, No or Cancel). Nothing when no
// box came up within five seconds (the box is then left to show's own end).
std::optional<ShownBox> watch_message_box(tk::Interp& interp, const std::function<void()>& show);

// The colours (0xRRGGBB) that the screen shows on width pixels from (x, y) rightwards, in screen
// coordinates; read from the display that interp's window is on.
std::vector<std::uint32_t> screen_colours(tk::Interp& interp, int x, int y, int width);

}  // namespace tessarin::testing
