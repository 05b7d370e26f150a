// Whether a desktop entry may start its application when it is opened.
#include "platform/open/desktop_entry_trust_linux.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "model/text.h"
#include "platform/base/xdg_folders_linux.h"

namespace tessarin::platform {

namespace {

// The real path of `path` (links and "." and ".." resolved); nothing when it cannot be had.
std::optional<std::string> real_path(const std::string& path) {
  const std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Whether the real path `path` is the real folder `folder` or lies below it.
bool inside(const std::string& path, const std::string& folder) {
  return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool in_gnome_session() {
  for (const std::string& desktop : xdg_list(std::getenv("XDG_CURRENT_DESKTOP"), "")) {
    if (to_lower(desktop) == "gnome") return true;
  }
  return false;
}

// Whether GNOME's mark of trust is set on the file. GIO reads it through the desktop's metadata
// service; without the service nothing is marked, as GNOME itself would see it.
bool marked_trusted(const gio::Functions& g, const std::string& path) {
  const gio::ObjectPtr<GFile> file(g.file_new_for_path(path.c_str()));
  const gio::ObjectPtr<GFileInfo> info(
      g.file_query_info(file.get(), "metadata::trusted", G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
  if (!info) return false;
  const char* trusted = g.file_info_get_attribute_string(info.get(), "metadata::trusted");
  return trusted != nullptr && std::string_view(trusted) == "true";
}

}  // namespace

std::vector<std::string> application_folders() {
  std::vector<std::string> data_folders;
  const std::filesystem::path data_home =
      xdg_base_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), ".local/share");
  if (!data_home.empty()) data_folders.push_back(data_home.string());
  for (std::string& folder :
       xdg_list(std::getenv("XDG_DATA_DIRS"), "/usr/local/share/:/usr/share/")) {
    if (folder.front() == '/') data_folders.push_back(std::move(folder));
  }
  std::vector<std::string> folders;
  for (const std::string& data : data_folders) {
    if (std::optional<std::string> real = real_path(data + "/applications")) {
      folders.push_back(std::move(*real));
    }
  }
  return folders;
}

bool desktop_entry_may_run(const gio::Functions& g, const std::string& path) {
  // The folder it was reached through (a link placed in the menus' folder is an installed
  // entry), and the file it really is (a link elsewhere to an installed entry runs that entry).
  const std::optional<std::string> reached_in = real_path(folder_of(path));
  const std::optional<std::string> real = real_path(path);
  for (const std::string& folder : application_folders()) {
    if ((reached_in && inside(*reached_in, folder)) || (real && inside(folder_of(*real), folder))) {
      return true;
    }
  }
  // access() answers for this user, and fails on a file system mounted without execution.
  if (access(path.c_str(), X_OK) != 0) return false;
  return !in_gnome_session() || marked_trusted(g, path);
}

}  // namespace tessarin::platform
