// For automated tests: where the main window's widgets are on the screen, kept in a file.
#pragma once

#include <string>

#include "tk/interp.h"

namespace tessarin {

// Once the window is idle after its layout or place changed, (re)writes `file` with one line per
// mapped widget of the main window: its Tk path, class, root x, y, width and height, and for a
// button or check box its label, separated by tabs. The file is replaced whole (written beside
// it, then renamed), so a reader never sees half of it. Tests on systems where they cannot ask
// the program (no Tk send under Wine) read it to click where a button really is, once the
// layout has settled.
class LayoutReport {
 public:
  LayoutReport(tk::Interp& interp, std::string file);
  LayoutReport(const LayoutReport&) = delete;
  LayoutReport& operator=(const LayoutReport&) = delete;

 private:
  void write();
  tk::Interp& interp_;
  std::string file_;
};

}  // namespace tessarin
