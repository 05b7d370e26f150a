// The tray icon as a StatusNotifierItem over the session bus, which Plasma and GNOME's
// AppIndicator extension show as their own; its menu through dbusmenu.
#pragma once

#include <memory>
#include <vector>

#include "platform/desktop/tray.h"
#include "tk/interp.h"
#include "tk/photo.h"

namespace tessarin::platform {

// Whether a StatusNotifierWatcher runs on the session bus (connects to the bus and asks it, which
// may wait for seconds: for the bus thread; loads GIO). False without a session bus.
bool status_notifier_watcher_runs();

// The item, with the program's icon at the sizes of `icons`, registered with the watcher now and
// with each watcher that starts later. Activate (a left click) toggles the window; the host shows
// the menu itself from dbusmenu, or asks for it with ContextMenu, which pops up the Tk menu
// .tessarin_tray_menu. Null where GIO's functions are missing.
std::unique_ptr<Tray> make_status_notifier(tk::Interp& interp, TrayActions actions,
                                           std::vector<tk::Pixels> icons);

}  // namespace tessarin::platform
