// The window's sizes on the display it runs on: sizes the layout states in pixels are pixels of a
// 96-DPI display, grown here by the display's scale, as Tk already grows what is given in points.
#pragma once

#include "platform/display/monitors.h"
#include "tk/interp.h"
#include "tk/tcl_ref.h"

namespace tessarin {

// A window's size inside its frame and the place of the frame's outer corner, in screen pixels.
struct WindowPlace {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};

// A window of width x height inside a frame that adds frame_width x frame_height, made no larger
// than area leaves room for (and never smaller than one pixel) and centred in area; a frame wider
// or taller than area starts at area's left or top edge.
WindowPlace place_window(int width, int height, int frame_width, int frame_height,
                         const platform::WorkArea& area);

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

  // Sets the main window's size and minimum size, given in 96-DPI pixels, scaled, and places it
  // on one monitor, the one with the pointer (else the primary one): kept inside that monitor's
  // work area (with room for the frame the system adds) and centred in it, so that it never
  // straddles two monitors. Without a list of monitors, the whole screen.
  void size_main_window(int width, int height, int min_width, int min_height) const;

 private:
  tk::Interp& interp_;
  double scale_ = 1.0;
};

}  // namespace tessarin
