// The safe save's file calls on Windows, through the wide C runtime and Win32 calls.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/file_system.h"
#include "platform/wide_text_windows.h"

namespace tessarin::platform {

namespace {

std::error_code code_of(std::errc e) {
  return std::make_error_code(e);
}

std::error_code win32_error(DWORD error) {
  return windows_error(error);
}

}  // namespace

int open_for_read(const std::filesystem::path& file) {
  int fd = -1;
  errno = _wsopen_s(&fd, file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  // Windows refuses to open a folder as "access denied"; say what it is, as POSIX does.
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      errno = EISDIR;
    }
  }
  return fd;
}

int create_exclusive(const std::filesystem::path& file, unsigned /*mode*/) {
  int fd = -1;
  errno = _wsopen_s(&fd, file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _SH_DENYNO, _S_IREAD | _S_IWRITE);
  return fd;
}

long long read_some(int fd, char* data, std::size_t size) {
  return _read(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

long long write_some(int fd, const char* data, std::size_t size) {
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

int flush_to_disk(int fd) {
  return _commit(fd);
}

int close_file(int fd) {
  return _close(fd);
}

void remove_file(const std::filesystem::path& file) {
  _wunlink(file.c_str());
}

std::error_code check_regular(int fd) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return code_of(std::errc::bad_file_descriptor);
  if (GetFileType(handle) != FILE_TYPE_DISK) return code_of(std::errc::invalid_argument);
  return {};
}

std::error_code probe_target(const std::filesystem::path& target, FileInfo& info) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return win32_error(error);
  }
  info.exists = true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return code_of(std::errc::is_a_directory);
  if (attributes & FILE_ATTRIBUTE_READONLY) return code_of(std::errc::permission_denied);
  return {};
}

std::error_code give_attributes(int /*fd*/, const FileInfo& /*info*/) {
  // ReplaceFileW in replace_file keeps the old file's attributes and security.
  return {};
}

std::error_code replace_file(const std::filesystem::path& given_from,
                             const std::filesystem::path& given_to) {
  // Full names: Wine's ReplaceFileW refuses names relative to the working directory
  // (ERROR_DIRECTORY), and the item file's name is relative when it lives there.
  std::error_code error;
  const std::filesystem::path from = std::filesystem::absolute(given_from, error);
  if (error) return error;
  const std::filesystem::path to = std::filesystem::absolute(given_to, error);
  if (error) return error;
  // ReplaceFileW keeps the replaced file's attributes, security and creation time; it needs an
  // existing target, so a first save moves the new file into place instead.
  if (ReplaceFileW(to.c_str(), from.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                   nullptr)) {
    return {};
  }
  const DWORD replace_error = GetLastError();
  if (replace_error != ERROR_FILE_NOT_FOUND) return win32_error(replace_error);
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return win32_error(GetLastError());
}

void flush_folder(const std::filesystem::path& /*folder*/) {
  // MOVEFILE_WRITE_THROUGH and ReplaceFileW already wait for the rename to reach the disk.
}

}  // namespace tessarin::platform
