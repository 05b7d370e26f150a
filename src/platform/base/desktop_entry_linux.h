// Reading a desktop entry's keys through GLib's key files.
#pragma once

#include <optional>
#include <string>

#include "platform/base/gio_linux.h"

namespace tessarin::platform {

// The entry's Name in the user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else its
// untranslated Name; nothing when it has none. GLib hands out UTF-8 only.
inline std::optional<std::string> desktop_entry_name(const gio::Functions& g, GKeyFile* keys) {
  const gio::CharPtr name(g.key_file_get_locale_string(
      keys, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr, nullptr));
  if (!name) return std::nullopt;
  return std::string(name.get());
}

}  // namespace tessarin::platform
