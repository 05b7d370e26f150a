// The per-user data folder on Windows: %LOCALAPPDATA%\Tessarin, found through the shell.

#include <windows.h>
// windows.h first: the shell and COM headers rely on its types.
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <system_error>

#include "platform/base/wide_text_windows.h"
#include "platform/files/data_folder.h"

namespace tessarin::platform {
namespace {

namespace fs = std::filesystem;

// The path as UTF-8, for messages.
std::string utf8_text(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

fs::path find_user_data_folder() {
  wchar_t* local = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local);
  fs::path folder;
  if (SUCCEEDED(result) && local != nullptr) folder = fs::path(local) / L"Tessarin";
  if (local != nullptr) CoTaskMemFree(local);
  return folder;
}

DataFolder make_user_data_folder() {
  wchar_t* local = nullptr;
  // KF_FLAG_CREATE: a new profile may not have its local application data folder yet.
  const HRESULT result =
      SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local);
  if (FAILED(result) || local == nullptr) {
    if (local != nullptr) CoTaskMemFree(local);
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
    return {{},
            std::string("no local application data folder (error ") + code + ")",
            Problem::no_home_folder,
            {}};
  }
  const fs::path folder = fs::path(local) / L"Tessarin";
  CoTaskMemFree(local);

  // Creates the folder when missing; it inherits the profile's permissions, which are the user's.
  if (!CreateDirectoryW(folder.c_str(), nullptr)) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    const bool is_folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (!is_folder) {
      if (error == ERROR_ALREADY_EXISTS) {
        return {
            {}, utf8_text(folder) + ": exists and is not a folder", Problem::not_a_folder, folder};
      }
      return {{},
              utf8_text(folder) + ": " + system_message(error),
              problem_of(windows_error(error)),
              folder};
    }
  }
  return {folder, {}, Problem::other, {}};
}

}  // namespace tessarin::platform
