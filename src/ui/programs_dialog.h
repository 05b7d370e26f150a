// The dialog that offers programs to add, several at once, found by typing as the list finds.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "tk/interp.h"

namespace tessarin {

// Shows programs modal over the main window (names only, no icons) and runs the event loop until
// it closes; answers the numbers of the chosen programs in the order given, none on 取消, Escape
// or closing. Programs in the list are shown marked and cannot be chosen. The text typed into
// the find box narrows the rows to the programs it finds (the best matches first); a choice
// stays while the rows change.
std::vector<std::size_t> ask_programs(tk::Interp& interp, const std::string& title,
                                      const std::vector<ProgramChoice>& programs);

}  // namespace tessarin
