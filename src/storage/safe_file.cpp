#include "storage/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <exception>
#include <random>
#include <type_traits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tessarin {

namespace fs = std::filesystem;

namespace {

std::error_code errno_code() {
  return {errno, std::generic_category()};
}

std::error_code code_of(std::errc e) {
  return std::make_error_code(e);
}

// What the existing target looked like before it is replaced.
struct TargetInfo {
  bool exists = false;
  unsigned mode = 0;
#ifndef _WIN32
  uid_t uid = 0;
  gid_t gid = 0;
#endif
};

// Thin wrappers over the system's file calls; all of them report failures through errno,
// except replace_file, which returns the system's error.
#ifdef _WIN32

int open_for_read(const fs::path& file) {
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

int create_exclusive(const fs::path& file, unsigned /*mode*/) {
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
void remove_file(const fs::path& file) {
  _wunlink(file.c_str());
}

// A device (NUL, CON, a pipe) is not a file to read a list from.
std::error_code check_regular(int fd) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (GetFileType(handle) != FILE_TYPE_DISK) return code_of(std::errc::invalid_argument);
  return {};
}

std::error_code probe_target(const fs::path& target, TargetInfo& info) {
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
    return {static_cast<int>(error), std::system_category()};
  }
  info.exists = true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return code_of(std::errc::is_a_directory);
  if (attributes & FILE_ATTRIBUTE_READONLY) return code_of(std::errc::permission_denied);
  return {};
}

std::error_code give_attributes(int /*fd*/, const TargetInfo& /*info*/) {
  return {};
}

std::error_code replace_file(const fs::path& from, const fs::path& to) {
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {};
  }
  return {static_cast<int>(GetLastError()), std::system_category()};
}

void flush_folder(const fs::path& /*folder*/) {}

#else

int open_for_read(const fs::path& file) {
  // Non-blocking so that a named pipe does not hang the open; check_regular refuses it.
  return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int create_exclusive(const fs::path& file, unsigned mode) {
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
}

long long read_some(int fd, char* data, std::size_t size) {
  return ::read(fd, data, size);
}
long long write_some(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}
int flush_to_disk(int fd) {
  return ::fsync(fd);
}
int close_file(int fd) {
  return ::close(fd);
}
void remove_file(const fs::path& file) {
  ::unlink(file.c_str());
}

std::error_code check_regular(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno_code();
  if (S_ISDIR(st.st_mode)) return code_of(std::errc::is_a_directory);
  if (!S_ISREG(st.st_mode)) return code_of(std::errc::invalid_argument);
  return {};
}

std::error_code probe_target(const fs::path& target, TargetInfo& info) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return errno_code();
  }
  info.exists = true;
  info.mode = st.st_mode & 0777;
  info.uid = st.st_uid;
  info.gid = st.st_gid;
  if (S_ISDIR(st.st_mode)) return code_of(std::errc::is_a_directory);
  if (::access(target.c_str(), W_OK) != 0) return errno_code();
  // The superuser passes access() for every file; a file without any write permission is
  // still treated as one that must not be replaced.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return code_of(std::errc::permission_denied);
  }
  return {};
}

std::error_code give_attributes(int fd, const TargetInfo& info) {
  if (info.uid != ::geteuid() || info.gid != ::getegid()) {
    // Keeping the owner only works with the right privileges; the new owner is acceptable.
    if (::fchown(fd, info.uid, info.gid) != 0) {
    }
  }
  if (::fchmod(fd, static_cast<mode_t>(info.mode)) != 0) return errno_code();
  return {};
}

std::error_code replace_file(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errno_code();
  return {};
}

// Makes the rename itself durable; a failure here cannot undo the replacement, so it is ignored.
void flush_folder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

#endif

bool fault(const std::function<bool()>& hook) {
  return hook && hook();
}

std::error_code write_all(int fd, std::string_view bytes, const WriteFaults& faults) {
  if (fault(faults.fail_write)) return code_of(std::errc::io_error);
  while (!bytes.empty()) {
    const long long written = write_some(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno_code();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes, flushes and closes fd; the descriptor is closed whatever happens.
std::error_code finish_file(int fd, std::string_view bytes, const WriteFaults& faults) {
  std::error_code error = write_all(fd, bytes, faults);
  if (!error) {
    if (fault(faults.fail_flush)) {
      error = code_of(std::errc::io_error);
    } else if (flush_to_disk(fd) != 0) {
      error = errno_code();
    }
  }
  if (close_file(fd) != 0 && !error) error = errno_code();
  return error;
}

// Follows a chain of symbolic links to the path that is really written. A dangling link
// yields the path it points to, so that writing creates the file there.
std::error_code resolve_links(fs::path& file) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() != fs::file_type::symlink) return {};
    fs::path next = fs::read_symlink(file, error);
    if (error) return error;
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return code_of(std::errc::too_many_symbolic_link_levels);
}

// Temporary files are named after their target: its file name, ".tmp", and six of these.
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTemporaryRandomLength = 6;

fs::path::string_type temporary_prefix(const fs::path& target) {
  fs::path::string_type prefix = target.filename().native();
  for (const char c : std::string_view(".tmp")) prefix += static_cast<fs::path::value_type>(c);
  return prefix;
}

bool is_temporary_of(const fs::path& target, const fs::path& candidate) {
  const fs::path::string_type prefix = temporary_prefix(target);
  const fs::path::string_type name = candidate.filename().native();
  if (name.size() != prefix.size() + kTemporaryRandomLength || !name.starts_with(prefix)) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](fs::path::value_type c) {
                       using Unit = std::make_unsigned_t<fs::path::value_type>;
                       return static_cast<Unit>(c) < 0x80 &&
                              kTemporaryLetters.find(static_cast<char>(c)) !=
                                  std::string_view::npos;
                     });
}

// A new, empty file beside target whose name starts with target's name; fd receives it.
std::error_code create_temporary(const fs::path& target, unsigned mode, fs::path& temporary,
                                 int& fd) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kTemporaryLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path::string_type name = temporary_prefix(target);
    for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
      name += static_cast<fs::path::value_type>(kTemporaryLetters[pick(random)]);
    }
    temporary = target.parent_path() / name;
    fd = create_exclusive(temporary, mode);
    if (fd >= 0) return {};
    if (errno != EEXIST) return errno_code();
  }
  return code_of(std::errc::file_exists);
}

std::error_code replace_safely(const fs::path& given, std::string_view bytes,
                               const WriteFaults& faults) {
  fs::path target = given;
  if (std::error_code error = resolve_links(target)) return error;

  // A path without a file name ("", "dir/", "..") names no file that could be replaced.
  const fs::path name = target.filename();
  if (target.empty()) return code_of(std::errc::no_such_file_or_directory);
  if (name.empty() || name == "." || name == "..") return code_of(std::errc::is_a_directory);

  TargetInfo info;
  if (std::error_code error = probe_target(target, info)) return error;

  // A new file gets the permissions a plain create would give it (0666 less the umask); a
  // replacement starts private and then takes the old file's permissions.
  fs::path temporary;
  int fd = -1;
  if (std::error_code error = create_temporary(target, info.exists ? 0600 : 0666, temporary, fd)) {
    return error;
  }
  std::error_code error;
  if (info.exists) error = give_attributes(fd, info);
  if (error) {
    close_file(fd);
  } else {
    error = finish_file(fd, bytes, faults);
  }
  if (!error) {
    if (fault(faults.fail_rename)) {
      error = code_of(std::errc::io_error);
    } else {
      error = replace_file(temporary, target);
    }
  }
  if (error) {
    remove_file(temporary);
    return error;
  }
  flush_folder(target.parent_path());
  return {};
}

}  // namespace

std::optional<WriteFailure> write_file_safely(const fs::path& target, std::string_view bytes,
                                              const WriteFaults& faults) {
  std::string reason;
  try {
    const std::error_code error = replace_safely(target, bytes, faults);
    if (!error) return std::nullopt;
    reason = error.message();
  } catch (const std::exception& e) {
    reason = e.what();
  }
  try {
    return WriteFailure{path_to_utf8(target), reason};
  } catch (const std::exception&) {
    return WriteFailure{std::string(), reason};
  }
}

void remove_stale_temporaries(const fs::path& target, std::chrono::seconds min_age) {
  try {
    fs::path resolved = target;
    if (resolve_links(resolved)) return;
    const fs::path folder = resolved.parent_path().empty() ? fs::path(".") : resolved.parent_path();
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      if (!is_temporary_of(resolved, entry.path()) || !entry.is_regular_file(error)) continue;
      const auto written = entry.last_write_time(error);
      if (!error && now - written >= min_age) remove_file(entry.path());
    }
  } catch (const std::exception&) {
    // Tidying up is best effort: a leftover file harms nothing.
  }
}

fs::path path_from_utf8(std::string_view utf8) {
  return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_to_utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::error_code read_whole_file(const fs::path& file, std::string& bytes) {
  bytes.clear();
  const int fd = open_for_read(file);
  if (fd < 0) return errno_code();
  std::error_code error = check_regular(fd);
  char buffer[65536];
  while (!error) {
    const long long count = read_some(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      error = errno_code();
    } else if (count == 0) {
      break;
    } else {
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
  }
  close_file(fd);
  if (error) bytes.clear();
  return error;
}

std::error_code copy_to_new_file(const fs::path& from, const fs::path& to) {
  try {
    std::string bytes;
    if (std::error_code error = read_whole_file(from, bytes)) return error;
    TargetInfo info;
    probe_target(from, info);
    // Created private, then given the original's permissions, so its content is never more
    // widely readable than the original's.
    const int fd = create_exclusive(to, 0600);
    if (fd < 0) return errno_code();
    std::error_code error;
    if (info.exists) error = give_attributes(fd, info);
    if (error) {
      close_file(fd);
    } else {
      error = finish_file(fd, bytes, {});
    }
    if (error) remove_file(to);
    return error;
  } catch (const std::exception&) {
    return code_of(std::errc::not_enough_memory);
  }
}

}  // namespace tessarin
