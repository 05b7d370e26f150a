// The program's icon in the desktop's notification area (the tray), with its menu.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tk/interp.h"

namespace tessarin::platform {

// The labels of the tray menu's entries, in the program's words.
struct TrayMenuLabels {
  std::string show_window;
  std::string open_settings;
  std::string quit;
};

// What the tray's icon and menu ask of the program. Each runs from the event loop.
struct TrayActions {
  std::function<void()> toggle_window;  // a left click on the icon: show or hide the window
  std::function<void()> show_window;    // the menu's entry to show the window
  std::function<void()> open_settings;  // the menu's entry for the settings dialog
  std::function<void()> quit;           // the menu's entry to end the program
  TrayMenuLabels labels;                // the three entries' labels, in that order
};

// While it exists, the icon stands in the tray with `tooltip`, and comes back by itself when the
// desktop's taskbar restarts (Windows: TaskbarCreated; X11: a new tray appearing, also the first
// one to start after the program).
// Windows: Shell_NotifyIconW on a window of our own in the Tk thread, with the program's icon.
// X11: tktray's icon on Tk's display, embedded by the running system tray.
class Tray {
 public:
  virtual ~Tray() = default;

  // Whether a tray has shown the icon during this run (on Windows always): from then on the
  // icon can bring back a hidden window, also while a new tray is on its way.
  virtual bool seen_tray() const = 0;
};

// The tray icon, or null where the desktop can have no tray (the window's close then always ends
// the program): under Wayland, and on X11 without the tktray extension.
std::unique_ptr<Tray> make_tray(tk::Interp& interp, const std::string& tooltip,
                                TrayActions actions);

}  // namespace tessarin::platform
