// The global hotkey under Wayland: the desktop portal's global shortcuts.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/global_hotkey.h"
#include "tk/interp.h"

namespace tessarin::platform {

// Whether the session bus's desktop portal answers for org.freedesktop.portal.GlobalShortcuts
// (its "version"). Asked once per process; loads GIO. False where there is no session bus.
bool portal_shortcuts_offered();

// The portal's shortcut: take() closes the session of the chord held so far and, for a chord,
// opens a new one and binds the chord there as its preferred trigger (the desktop may ask the
// user); a refusal comes later through desktop.on_refused. Each Activated signal of the portal
// for this session runs on_press from the event loop.
std::unique_ptr<GlobalHotkey> make_portal_hotkey(tk::Interp& interp, std::function<void()> on_press,
                                                 DesktopShortcut desktop);

// The chord in the portal's shortcut syntax: "CTRL+ALT+space", "LOGO+SHIFT+F12".
std::string portal_trigger(const HotkeyChord& chord);

}  // namespace tessarin::platform
