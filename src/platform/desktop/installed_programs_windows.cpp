// The Start menu's shortcuts: the .lnk files of the user's and all users' Programs folders.
#include <windows.h>
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "model/launchable_files.h"
#include "model/text.h"
#include "platform/base/paths.h"
#include "platform/base/wide_text_windows.h"
#include "platform/desktop/installed_programs.h"

namespace tessarin::platform {

namespace {

// The known folder's path; empty when the system has none.
std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The Start menu shows neither hidden nor system files.
bool hidden(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
}

}  // namespace

std::vector<InstalledProgram> installed_programs() {
  // The menu merges the two folders: a shortcut at the same place in both shows once, the user's.
  std::set<std::string> seen;
  std::vector<InstalledProgram> programs;
  for (const std::filesystem::path& root :
       {known_folder(FOLDERID_Programs), known_folder(FOLDERID_CommonPrograms)}) {
    if (root.empty()) continue;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (hidden(it->path())) {
        if (it->is_directory(error)) it.disable_recursion_pending();
        continue;
      }
      const std::string path = path_to_utf8(it->path());
      if (file_ending(path) != FileEnding::shortcut || !it->is_regular_file(error)) continue;
      const std::filesystem::path relative = it->path().lexically_relative(root);
      if (!seen.insert(to_lower(path_to_utf8(relative))).second) continue;
      std::string group = path_to_utf8(relative.parent_path());
      programs.push_back({path_to_utf8(it->path().stem()), std::move(group), path});
    }
  }
  return programs;
}

}  // namespace tessarin::platform
