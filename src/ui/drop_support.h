#pragma once

#include "tk/interp.h"

namespace tessarin {

// Tries once to load the drag-and-drop extension; any failure leaves dropping unavailable.
bool load_drop_library(tk::Interp& interp);

}  // namespace tessarin
