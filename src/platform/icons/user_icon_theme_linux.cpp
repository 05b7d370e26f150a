// The icon theme the user's desktop names, read from the desktop's own settings files.
#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  for (const std::string& dir : configs) {
    for (const char* gtk : {"/gtk-3.0/settings.ini", "/gtk-4.0/settings.ini"}) {
      const std::string theme = setting(dir + gtk, "Settings", "gtk-icon-theme-name");
      if (!theme.empty()) return theme;
    }
  }
  // The desktops' own defaults when nothing is set.
  if (kde) return "breeze";
  if (desktop != nullptr && std::string_view(desktop).find("GNOME") != std::string::npos) {
    return "Adwaita";
  }
  return {};
}

}  // namespace tessarin::platform::icons
