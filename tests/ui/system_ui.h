// What the window does in each system's own way, as the GUI tests expect and observe it: the file
// dialogs' filters, and whether a pop-up menu is shown.
#pragma once

#include <functional>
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

// Runs gesture and answers whether it showed menu; a menu it showed is closed again. On Windows
// the menu is the system's own and its loop runs until it closes, so it is watched and closed
// from inside that loop.
bool shows_menu(tk::Interp& interp, const std::string& menu, const std::function<void()>& gesture);

}  // namespace tessarin::testing
