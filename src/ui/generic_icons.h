// The icons the program draws itself: each kind of item's generic icon, shown until (or where) the
// item has no icon of its own, and the greyed look of an item whose target is gone.
#pragma once

#include "model/launch_item.h"
#include "tk/photo.h"

namespace tessarin {

// The kinds of item that have a generic icon of their own.
enum class GenericIcon { program, document, web };

// A web address or internet shortcut: web; a file that is started (a program, a script, a
// shortcut, or a file without extension): program; any other file: document.
GenericIcon generic_icon_of(const LaunchItem& item);

// The generic icon of kind, drawn at size x size pixels.
tk::Pixels draw_generic_icon(GenericIcon kind, int size);

// pixels in grey, half transparent: the look of an item whose target is missing.
tk::Pixels greyed(tk::Pixels pixels);

}  // namespace tessarin
