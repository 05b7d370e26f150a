// The icon theme the user's desktop names, read from the desktop's own settings: GNOME's
// GSettings key, KDE's kdeglobals, GTK's settings.ini.
#include <stdlib.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/gio_linux.h"
#include "platform/base/xdg_folders_linux.h"
#include "platform/icons/icon_files_linux.h"
#include "platform/icons/icon_theme_linux.h"
#include "platform/icons/key_file_text_linux.h"

namespace tessarin::platform::icons {

namespace {

constexpr std::size_t kSettingsLimit = 1 << 20;

// A theme name that stays inside the theme folders.
std::string theme_name(std::string name) {
  return plain_icon_name(name) ? name : std::string();
}

std::string setting(const std::string& file, const char* group, const char* key) {
  const std::optional<std::string> text = read_file_bytes(file, kSettingsLimit, true);
  return text ? theme_name(KeyFileText(*text).value(group, key)) : std::string();
}

// The org.gnome.desktop.interface icon-theme key, where GNOME keeps the theme (GTK's
// settings.ini is not written there); empty without GIO or without the schema.
std::string read_gnome_setting() {
  const gio::IconFunctions* f = gio::icon_functions();
  if (f == nullptr) return {};
  GSettingsSchemaSource* source = f->settings_schema_source_get_default();
  if (source == nullptr) return {};
  GSettingsSchema* schema =
      f->settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
  if (schema == nullptr) return {};
  std::string theme;
  if (f->settings_schema_has_key(schema, "icon-theme")) {
    const gio::ObjectPtr<GSettings> settings(f->settings_new_full(schema, nullptr, nullptr));
    const gio::CharPtr value(settings ? f->settings_get_string(settings.get(), "icon-theme")
                                      : nullptr);
    if (value) theme = value.get();
  }
  f->settings_schema_unref(schema);
  return theme_name(theme);
}

// The setting above, read again at most every few seconds: each read makes a settings object
// of the desktop's settings store.
std::string gnome_setting() {
  static std::mutex mutex;
  static std::optional<std::string> known;
  static std::chrono::steady_clock::time_point read_at;
  std::lock_guard<std::mutex> lock(mutex);
  const auto now = std::chrono::steady_clock::now();
  if (!known || now - read_at > std::chrono::seconds(5)) {
    known = read_gnome_setting();
    read_at = now;
  }
  return *known;
}

}  // namespace

std::string user_icon_theme() {
  const char* home = getenv("HOME");
  std::vector<std::string> configs;
  const std::filesystem::path config_home =
      xdg_base_folder(getenv("XDG_CONFIG_HOME"), home, ".config");
  if (!config_home.empty()) configs.push_back(config_home.string());
  for (const std::string& dir : xdg_list(getenv("XDG_CONFIG_DIRS"), "/etc/xdg")) {
    configs.push_back(dir);
  }
  const char* desktop = getenv("XDG_CURRENT_DESKTOP");
  const bool kde = desktop != nullptr && std::string_view(desktop).find("KDE") != std::string::npos;
  if (kde) {
    for (const std::string& dir : configs) {
      const std::string theme = setting(dir + "/kdeglobals", "Icons", "Theme");
      if (!theme.empty()) return theme;
    }
  }
  const std::string_view desktops = desktop != nullptr ? desktop : "";
  const bool gnome = desktops.find("GNOME") != std::string_view::npos ||
                     desktops.find("Unity") != std::string_view::npos;
  if (gnome) {
    const std::string theme = gnome_setting();
    if (!theme.empty()) return theme;
  }
  for (const std::string& dir : configs) {
    for (const char* gtk : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
      const std::string theme = setting(dir + gtk, "Settings", "gtk-icon-theme-name");
      if (!theme.empty()) return theme;
    }
  }
  // The desktops' own defaults when nothing is set.
  if (kde) return "breeze";
  return gnome ? "Adwaita" : "";
}

}  // namespace tessarin::platform::icons
