// The StatusNotifierItem's interface description and the values of its properties.
#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "tk/photo.h"

namespace tessarin::platform {

// The org.kde.StatusNotifierItem interface's introspection data.
extern const char* const kStatusNotifierItemXml;

// The value of the item's property `name`: its title and tooltip's title are `tooltip`, its
// icon the pictures of `icons` (ARGB32 in network byte order), its menu the dbusmenu object at
// menu_path; every other name an icon of the theme is given by is empty. GIO must be loaded.
GVariant* status_notifier_property(const std::string& name, const std::string& tooltip,
                                   const std::vector<tk::Pixels>& icons, const char* menu_path);

}  // namespace tessarin::platform
