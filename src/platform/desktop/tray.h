// The program's icon in the desktop's notification area (the tray), with its menu.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tk/interp.h"

namespace tessarin::platform {

// The labels of the tray menu's entries and the icon's tooltip, in the program's words.
struct TrayMenuLabels {
  std::string show_window;
  std::string open_settings;
  std::string quit;
  std::string tooltip;
};

// What the tray's icon and menu ask of the program. Each runs from the event loop.
struct TrayActions {
  std::function<void()> toggle_window;  // a left click on the icon: show or hide the window
  std::function<void()> show_window;    // the menu's entry to show the window
  std::function<void()> open_settings;  // the menu's entry for the settings dialog
  std::function<void()> quit;           // the menu's entry to end the program
  TrayMenuLabels labels;                // the three entries' labels, in that order, and the tip

  // The action of a menu choice or click by its name: "toggle", "show", "settings" or "quit";
  // null for any other.
  std::function<void()> of(const std::string& which) const {
    if (which == "toggle") return toggle_window;
    if (which == "show") return show_window;
    if (which == "settings") return open_settings;
    if (which == "quit") return quit;
    return nullptr;
  }
};

// While it exists, the icon stands in the tray with its tooltip, and comes back by itself when the
// desktop's taskbar restarts (Windows: TaskbarCreated; X11: a new tray appearing, also the first
// one to start after the program; StatusNotifierItem: a new watcher).
// Windows: Shell_NotifyIconW on a window of our own in the Tk thread, with the program's icon.
// Linux: a StatusNotifierItem on the session bus where a StatusNotifierWatcher runs (Plasma,
// GNOME with its AppIndicator extension); else tktray's icon on Tk's display, embedded by an X11
// system tray whenever one owns its selection (also XWayland's, under a Wayland session).
class Tray {
 public:
  virtual ~Tray() = default;

  // Whether a tray has shown the icon during this run (on Windows always): from then on the
  // icon can bring back a hidden window, also while a new tray is on its way.
  virtual bool seen_tray() const = 0;
};

// The tray icon, or null where the desktop can have no tray (the window's close then always ends
// the program): on Linux without a watcher and without the tktray extension.
std::unique_ptr<Tray> make_tray(tk::Interp& interp, TrayActions actions);

}  // namespace tessarin::platform
