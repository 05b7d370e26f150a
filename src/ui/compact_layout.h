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
  // The margins are those the window's widgets have when the layout first needs to change them
  // (pack and grid -pady).
  CompactLayout(tk::Interp& interp, std::string listbox, std::string detail_box, int min_rows);

  // Cancels a measurement still waiting for the event loop.
  ~CompactLayout();
  CompactLayout(const CompactLayout&) = delete;
  CompactLayout& operator=(const CompactLayout&) = delete;

  // Takes the least compact step that leaves the list its rows at this height of the window,
  // or the most compact one when none does. While no step was measured, the full layout's
  // height is read from the sizes Tk has computed for the widgets as they are (no pass of Tk's
  // geometry of its own): a window as tall as that needs nothing else. Only a shorter one has
  // the other steps measured, once, from the event loop (measure()), and is fitted then.
  void fit(int window_height);
  // Measures the height the window needs at each step: applies each one and runs "update
  // idletasks" (geometry only, and whatever idle work is pending) to have Tk compute the
  // requested sizes, then goes back to the step it was at.
  void measure();
  // The window's height that leaves the list its rows at this step, once known (else 0).
  int needed(int step) const { return needed_[step]; }
  int step() const { return step_; }
  static constexpr int kSteps = 4;

 private:
  struct Margin {
    std::string widget;
    std::string manager;  // "pack" or "grid"
    int before, after;
  };
  void _apply(int step);
  // The widgets' margins and the buttons' paddings as they are now.
  void _collect_margins();
  // The height of the full layout from the requested sizes as they are, without a pass of Tk's
  // geometry: the list's share at its fewest rows instead of its own.
  int _full_height();

  tk::Interp& interp_;
  std::string listbox_;
  std::string detail_box_;
  int min_rows_;
  tk::Obj detail_height_;  // the detail panel's set height
  std::vector<Margin> margins_;
  std::vector<std::pair<std::string, int>> button_paddings_;  // each button's own -pady
  int needed_[kSteps] = {};
  bool measured_ = false;  // every step measured, not only the full layout's
  bool measure_pending_ = false;
  bool measuring_ = false;
  int step_ = 0;
};

}  // namespace tessarin
