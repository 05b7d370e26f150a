// The safe save's file calls on Windows, through the wide C runtime and Win32 calls.
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <string>

#include "platform/base/wide_text_windows.h"
#include "platform/files/file_replace_windows_for_tests.h"
#include "platform/files/file_system.h"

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

std::error_code size_of(int fd, std::uint64_t& size) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER length{};
  if (handle == INVALID_HANDLE_VALUE) return code_of(std::errc::bad_file_descriptor);
  if (!GetFileSizeEx(handle, &length)) return win32_error(GetLastError());
  size = static_cast<std::uint64_t>(length.QuadPart);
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

namespace {

bool transient(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// A call tried again while it meets a passing obstacle, until the replace's pauses reach
// kReplacePatience; waited holds what the replace has paused so far.
DWORD patiently(const ReplaceCalls& calls, std::chrono::milliseconds& waited,
                const std::function<DWORD()>& call) {
  std::chrono::milliseconds next{10};
  for (;;) {
    const DWORD error = call();
    if (!transient(error) || waited >= kReplacePatience) return error;
    const std::chrono::milliseconds pause = std::min(next, kReplacePatience - waited);
    calls.pause(pause);
    waited += pause;
    next = std::min(next * 2, std::chrono::milliseconds(100));
  }
}

// False only when the system says that nothing has the name.
bool present(const std::wstring& file) {
  if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

}  // namespace

ReplaceCalls system_replace_calls() {
  ReplaceCalls calls;
  calls.replace = [](const std::wstring& replaced, const std::wstring& replacement,
                     const std::wstring& backup) -> DWORD {
    if (ReplaceFileW(replaced.c_str(), replacement.c_str(), backup.c_str(),
                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return ERROR_SUCCESS;
    }
    return GetLastError();
  };
  calls.move = [](const std::wstring& from, const std::wstring& to) -> DWORD {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ERROR_SUCCESS;
    }
    return GetLastError();
  };
  calls.pause = [](std::chrono::milliseconds pause) { Sleep(static_cast<DWORD>(pause.count())); };
  return calls;
}

// Removes files with DeleteFileW; see the header for which.
std::error_code replace_through(const ReplaceCalls& calls, const std::filesystem::path& from_path,
                                const std::filesystem::path& to_path,
                                const std::filesystem::path& backup_path,
                                const std::function<bool(const std::filesystem::path&)>& is_known,
                                bool* changed) {
  const std::wstring from = from_path.wstring();
  const std::wstring to = to_path.wstring();
  const std::wstring backup = backup_path.wstring();
  std::chrono::milliseconds waited{0};
  // ReplaceFileW keeps the replaced file's attributes, security and creation time. The backup
  // name keeps the old file findable whatever goes wrong: without one, a failed rename of the
  // new file (ERROR_UNABLE_TO_MOVE_REPLACEMENT) deletes the old file outright.
  const DWORD replaced = patiently(calls, waited, [&] { return calls.replace(to, from, backup); });
  if (replaced == ERROR_SUCCESS) {
    if (is_known && present(backup) && !is_known(backup_path)) {
      // Another program's file had landed in the place: it goes back over the new one.
      if (changed) *changed = true;
      const DWORD back = patiently(calls, waited, [&] { return calls.move(backup, to); });
      return back == ERROR_SUCCESS ? code_of(std::errc::resource_unavailable_try_again)
                                   : windows_error(back);
    }
    DeleteFileW(backup.c_str());
    return {};
  }
  if (present(to)) {
    // ERROR_UNABLE_TO_REMOVE_REPLACED, ERROR_UNABLE_TO_MOVE_REPLACEMENT with a backup name, a
    // file held too long, and every other error: the old file is still in its place.
    if (present(backup)) DeleteFileW(backup.c_str());
    DeleteFileW(from.c_str());
    return windows_error(replaced);
  }
  // Nothing under to: a first save (ERROR_FILE_NOT_FOUND), or ReplaceFileW moved the old file
  // away and then failed to rename the new one (ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 leaves it
  // under the backup name). The new file goes into the place; failing that, the old one goes
  // back.
  const DWORD moved = patiently(calls, waited, [&] { return calls.move(from, to); });
  if (moved == ERROR_SUCCESS) {
    if (present(backup)) DeleteFileW(backup.c_str());
    return {};
  }
  const DWORD error = replaced == ERROR_FILE_NOT_FOUND ? moved : replaced;
  if (present(backup) &&
      patiently(calls, waited, [&] { return calls.move(backup, to); }) == ERROR_SUCCESS) {
    DeleteFileW(from.c_str());
  }
  // Otherwise from (and the old file under backup, if any) hold the only copies: kept.
  return windows_error(error);
}

std::error_code replace_file(const std::filesystem::path& given_from,
                             const std::filesystem::path& given_to,
                             const std::filesystem::path& given_spare,
                             const std::function<bool(const std::filesystem::path&)>& is_known,
                             bool* changed) {
  // Full names: Wine's ReplaceFileW refuses names relative to the working directory
  // (ERROR_DIRECTORY), and the item file's name is relative when it lives there.
  std::error_code error;
  const std::filesystem::path from = std::filesystem::absolute(given_from, error);
  std::filesystem::path to;
  std::filesystem::path spare;
  if (!error) to = std::filesystem::absolute(given_to, error);
  if (!error) spare = std::filesystem::absolute(given_spare, error);
  if (error) {
    remove_file(given_from);
    return error;
  }
  return replace_through(system_replace_calls(), from, to, spare, is_known, changed);
}

std::error_code exchange_files(const std::filesystem::path& /*a*/,
                               const std::filesystem::path& /*b*/) {
  return code_of(std::errc::operation_not_supported);
}

std::error_code rename_without_replacing(const std::filesystem::path& from,
                                         const std::filesystem::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return {};
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
    return code_of(std::errc::file_exists);
  }
  return win32_error(error);
}

void flush_folder(const std::filesystem::path& /*folder*/) {
  // MOVEFILE_WRITE_THROUGH and ReplaceFileW already wait for the rename to reach the disk.
}

// The owner is compared with the running user and the groups the user holds. Whether others may
// reach it would take reading its access list, which is not done: closed stays false, so a symbolic
// link is written through only to the file read as the list before.
std::error_code ownership_of(const std::filesystem::path& path, Ownership& ownership) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const DWORD got = GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                          &owner, nullptr, nullptr, nullptr, &descriptor);
  if (got != ERROR_SUCCESS) return win32_error(got);
  HANDLE token = nullptr;
  DWORD error = ERROR_SUCCESS;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
    alignas(TOKEN_USER) unsigned char buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
      // A file made by the user's elevated programs is owned by a group the user holds.
      BOOL member = FALSE;
      ownership.own = EqualSid(owner, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid) != 0 ||
                      (CheckTokenMembership(nullptr, owner, &member) && member);
    } else {
      error = GetLastError();
    }
    CloseHandle(token);
  } else {
    error = GetLastError();
  }
  LocalFree(descriptor);
  ownership.closed = false;
  return error == ERROR_SUCCESS ? std::error_code() : win32_error(error);
}

// Opened only to read attributes, which another program's sharing mode cannot refuse.
std::error_code stamp_file(const std::filesystem::path& file, FileStamp& stamp) {
  const HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return code_of(std::errc::no_such_file_or_directory);
    }
    return win32_error(error);
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool got = GetFileInformationByHandle(handle, &info) != 0;
  const DWORD error = got ? ERROR_SUCCESS : GetLastError();
  FILE_BASIC_INFO basic{};
  const bool got_basic =
      got && GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) != 0;
  CloseHandle(handle);
  if (!got) return win32_error(error);
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // FILETIME counts 100 ns steps from 1601; the system clock counts from 1970.
  const auto time_of = [](std::uint64_t ticks) {
    constexpr std::uint64_t kTicksFrom1601To1970 = 116444736000000000ULL;
    const auto since_1970 = std::chrono::duration<long long, std::ratio<1, 10000000>>(
        static_cast<long long>(ticks) - static_cast<long long>(kTicksFrom1601To1970));
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(since_1970));
  };
  stamp.modified = time_of((static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime);
  stamp.changed = got_basic ? time_of(static_cast<std::uint64_t>(basic.ChangeTime.QuadPart))
                            : std::chrono::system_clock::time_point();
  return {};
}

}  // namespace tessarin::platform
