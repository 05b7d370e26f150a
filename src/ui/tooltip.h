// A small window with a widget's whole text, shown while the pointer rests on the widget.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tk/interp.h"
#include "ui/screen_sizes.h"

namespace tessarin {

class Tooltip {
 public:
  // The tip's window is window (a toplevel path name, made when first shown).
  Tooltip(tk::Interp& interp, const ScreenSizes& sizes, std::string window);
  // Cancels a pending show, whose command would reach this object.
  ~Tooltip();
  Tooltip(const Tooltip&) = delete;
  Tooltip& operator=(const Tooltip&) = delete;

  // After the pointer has rested on widget for a moment, shows what text answers then, below
  // the pointer and inside the screen; nothing when it answers "". Leaving the widget or pressing
  // a button on it hides the tip.
  void attach(const std::string& widget, std::function<std::string()> text);

  void hide();
  // The tip's window, "" while it has never been shown.
  const std::string& window_if_made() const { return made_ ? window_ : kNone; }

 private:
  void _rest_on(const std::string& widget);
  void _show();

  static inline const std::string kNone;
  tk::Interp& interp_;
  const ScreenSizes& sizes_;
  std::string window_;
  bool made_ = false;
  std::map<std::string, std::function<std::string()>> texts_;
  std::string pending_widget_;  // the widget the pointer rests on
  std::string timer_;           // the pending "after" that shows the tip, if any
};

}  // namespace tessarin
