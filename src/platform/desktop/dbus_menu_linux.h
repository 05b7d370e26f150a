// The tray icon's menu as the com.canonical.dbusmenu interface, which desktops that host
// StatusNotifierItem icons read and show as their own menu.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

namespace tessarin::platform {

// One entry of the menu; an empty label makes a separator. Ids count from 1 (0 is the root).
struct DbusMenuEntry {
  std::string label;
  std::string action;  // what a click on it asks for ("show", "settings", "quit")
};

// The interface's introspection data.
extern const char* const kDbusMenuXml;

// The answer to a method call of the interface, for the menu `entries` (on any thread; GIO's
// functions must be loaded): the reply's value, or null with *error set to a D-Bus error name for
// an unknown method, item or event. A click ("clicked" events, Event and EventGroup alike) adds
// the entry's action to *picked.
GVariant* dbus_menu_call(const std::vector<DbusMenuEntry>& entries, const std::string& method,
                         GVariant* parameters, std::vector<std::string>* picked,
                         std::string* error);

// The value of one of the interface's properties, or null for an unknown one.
GVariant* dbus_menu_property(const std::string& name);

}  // namespace tessarin::platform
