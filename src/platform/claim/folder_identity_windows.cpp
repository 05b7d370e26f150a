// The identity of a folder on Windows: its volume's serial number and its file index, the same for
// every path, link or junction that leads to it.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/base/kernel_handle_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/claim/folder_claim.h"

namespace tessarin::platform {

std::string folder_identity(const std::filesystem::path& folder) {
  const std::filesystem::path absolute = std::filesystem::absolute(folder);
  // Links and junctions on the way are followed: the handle is the folder itself.
  const Handle handle(CreateFileW(absolute.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  const auto fail = [&](DWORD error) {
    return std::filesystem::filesystem_error("cannot resolve the folder", folder,
                                             windows_error(error));
  };
  if (!handle) throw fail(GetLastError());
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle.get(), &info)) throw fail(GetLastError());
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) throw fail(ERROR_DIRECTORY);
  // A file system that numbers no files would give every folder the same identity.
  if (info.nFileIndexHigh == 0 && info.nFileIndexLow == 0) throw fail(ERROR_NOT_SUPPORTED);
  char identity[32];
  std::snprintf(identity, sizeof identity, "%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  return identity;
}

}  // namespace tessarin::platform
