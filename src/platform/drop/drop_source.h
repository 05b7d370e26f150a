// Files dropped onto a widget from other programs: tkdnd on X11, the system's own drops elsewhere.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tk/interp.h"

namespace tessarin::platform {

// Receives the paths of one drop, in order. It must return at once: the drag source waits for
// the answer, and a window it closes meanwhile must not be answered late.
using DropHandler = std::function<void(std::vector<std::string> paths)>;
// Told true when a drag that the widget would take comes over it, false when it leaves or is
// dropped.
using DropHover = std::function<void(bool over)>;

class DropSource {
 public:
  virtual ~DropSource() = default;

  // Makes widget a drop target whose drops go to handler; false when dropping is unavailable.
  // hover is told where the system reports a drag's coming and going (tkdnd on X11); the
  // Windows file-drop message reports only the drop itself, so there it is never told.
  virtual bool accept_drops(const std::string& widget, DropHandler handler, DropHover hover) = 0;
};

// Loads the system's drop support once; any failure leaves a source that accepts nothing.
std::unique_ptr<DropSource> make_drop_source(tk::Interp& interp);

// The paths carried by a drop in Tcl list notation, in order. Each element is trimmed and loses
// "{", "}" and '"' at both ends. Data that is not a well-formed list is one path (possibly empty
// after the stripping); blank data gives no path at all.
std::vector<std::string> read_drop_paths(std::string_view data);

}  // namespace tessarin::platform
