// The check box's indicator drawn at the display's scale: Tk draws its own at a fixed size of
// about 13 pixels, which looks tiny beside the text of a 150 % or 200 % display.
#pragma once

#include <string>

#include "tk/interp.h"
#include "ui/screen_sizes.h"

namespace tessarin {

// Makes check_box show its state with two images of a box (empty, and with a check mark) that
// are 13 pixels of a 96-DPI display, grown with the display, in place of Tk's own indicator.
// The widget keeps its text, variable and command; only the indicator changes.
void use_scaled_check_box(tk::Interp& interp, const ScreenSizes& sizes,
                          const std::string& check_box);

}  // namespace tessarin
