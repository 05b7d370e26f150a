// The window's sizes on the display it runs on: sizes the layout states in pixels are pixels of a
// 96-DPI display, grown here by the display's scale, as Tk already grows what is given in points.
#pragma once

#include "tk/interp.h"
#include "tk/tcl_ref.h"

namespace tessarin {

class ScreenSizes {
 public:
  // The scale of the display that interp's main window is on: Tk's scaling (pixels per point)
  // against its value at 96 DPI, rounded to the nearest quarter (the steps that Windows and the
  // Linux desktops offer: 100 %, 125 %, 150 %, ...; an X server's DPI, computed from its screen's
  // size in millimetres, is only close to them) and never below 1.
  explicit ScreenSizes(tk::Interp& interp);

  double scale() const { return scale_; }

  // A size in 96-DPI pixels as pixels of this display.
  int px(int pixels) const;
  // A -padx or -pady value of two sizes (before, after) in 96-DPI pixels.
  tk::Obj pad(int before, int after) const;

  // Sets the main window's size and minimum size, given in 96-DPI pixels, scaled and kept inside
  // the screen's work area (with room for the frame the system adds). A window that would not fit
  // comfortably at the system's own place is centred in the work area.
  void size_main_window(int width, int height, int min_width, int min_height) const;

 private:
  tk::Interp& interp_;
  double scale_ = 1.0;
};

}  // namespace tessarin
