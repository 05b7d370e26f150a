// The desktop entries of the application folders that a menu would show.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "model/launchable_files.h"
#include "platform/base/desktop_entry_linux.h"
#include "platform/base/gio_linux.h"
#include "platform/base/paths.h"
#include "platform/base/xdg_folders_linux.h"
#include "platform/desktop/installed_programs.h"
#include "platform/open/desktop_entry_trust_linux.h"

namespace tessarin::platform {

namespace {

bool flag(const gio::Functions& g, GKeyFile* keys, const char* key) {
  return g.key_file_get_boolean(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr) != FALSE;
}

// Whether the list under key names one of desktops; nothing when the entry has no such key.
std::optional<bool> names_desktop(const gio::Functions& g, GKeyFile* keys, const char* key,
                                  const std::vector<std::string>& desktops) {
  gchar** list = g.key_file_get_string_list(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr, nullptr);
  if (list == nullptr) return std::nullopt;
  bool named = false;
  for (gchar** entry = list; *entry != nullptr && !named; ++entry) {
    for (const std::string& desktop : desktops) named = named || desktop == *entry;
  }
  g.strfreev(list);
  return named;
}

// The entry's name when a menu shows it on desktops (XDG_CURRENT_DESKTOP's parts).
std::optional<std::string> shown_name(const gio::Functions& g, const std::string& path,
                                      const std::vector<std::string>& desktops) {
  const gio::KeyFilePtr keys(g.key_file_new());
  if (!g.key_file_load_from_file(keys.get(), path.c_str(), G_KEY_FILE_NONE, nullptr)) {
    return std::nullopt;
  }
  const gio::CharPtr type(g.key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                                G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
  if (!type || std::string(type.get()) != G_KEY_FILE_DESKTOP_TYPE_APPLICATION) return std::nullopt;
  if (flag(g, keys.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN) ||
      flag(g, keys.get(), G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY)) {
    return std::nullopt;
  }
  if (names_desktop(g, keys.get(), G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN, desktops) == false ||
      names_desktop(g, keys.get(), G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN, desktops) == true) {
    return std::nullopt;
  }
  return desktop_entry_name(g, keys.get());
}

}  // namespace

std::vector<InstalledProgram> installed_programs() {
  const gio::Functions* g = gio::library().functions;
  if (g == nullptr) return {};
  const std::vector<std::string> desktops = xdg_list(std::getenv("XDG_CURRENT_DESKTOP"), "");
  // An entry is known by its id, its path below the folder with '/' as '-': the first folder
  // that holds an id decides, so the user's own entry (even a hidden one) stands for the
  // system's.
  std::set<std::string> seen;
  std::vector<InstalledProgram> programs;
  for (const std::string& folder : application_folders()) {
    const std::filesystem::path root = path_from_utf8(folder);
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      const std::string path = path_to_utf8(it->path());
      if (file_ending(path) != FileEnding::desktop_entry || !it->is_regular_file(error)) continue;
      std::string id = path_to_utf8(it->path().lexically_relative(root));
      for (char& c : id) c = c == '/' ? '-' : c;
      if (!seen.insert(id).second) continue;
      if (std::optional<std::string> name = shown_name(*g, path, desktops)) {
        programs.push_back({std::move(*name), "", path});
      }
    }
  }
  return programs;
}

}  // namespace tessarin::platform
