// Fitting the window's fixed parts to a short window, so that the list keeps some rows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tk/interp.h"

namespace tessarin {

// Steps from the full layout to the most compact one: every vertical margin at full size, at
// half, at none, and then also the fixed panels shrunk to what their contents need (the detail
// panel to its lines, the buttons without their inner padding). A window takes the first step
// whose parts leave the list at least its rows; the list is never what gives way first.
class CompactLayout {
 public:
  // The margins are those the window's widgets have now (pack and grid -pady).
  CompactLayout(tk::Interp& interp, std::string listbox, std::string detail_box, int min_rows);

  // Measures the height the window needs at each step. Runs "update idletasks" (geometry only,
  // and whatever idle work is pending) to have Tk compute the requested sizes.
  void measure();
  // Takes the least compact step that leaves the list its rows at this height of the window,
  // or the most compact one when none does.
  void fit(int window_height);
  int step() const { return step_; }
  static constexpr int kSteps = 4;

 private:
  struct Margin {
    std::string widget;
    std::string manager;  // "pack" or "grid"
    int before, after;
  };
  void _apply(int step);

  tk::Interp& interp_;
  std::string listbox_;
  std::string detail_box_;
  int min_rows_;
  tk::Obj detail_height_;  // the detail panel's set height
  std::vector<Margin> margins_;
  std::vector<std::pair<std::string, int>> button_paddings_;  // each button's own -pady
  int needed_[kSteps] = {};
  int step_ = 0;
};

}  // namespace tessarin
