// Small reads of the icon lookup: whether a file is there (and when it changed), and the bytes of
// a file up to a limit.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>

namespace tessarin::platform::icons {

// The modification time in nanoseconds of the regular file at path (links followed); nothing
// when there is none.
inline std::optional<std::int64_t> regular_file_stamp(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

inline bool is_folder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The first limit bytes of the regular file at path; nothing when it cannot be opened, or when
// whole is set and the file is longer than limit.
inline std::optional<std::string> read_file_bytes(const std::string& path, std::size_t limit,
                                                  bool whole) {
  // Non-blocking open: a named pipe in a theme's folder must not hold the reading thread.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char buffer[16384];
  while (bytes.size() <= limit) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (bytes.size() > limit) {
    if (whole) return std::nullopt;
    bytes.resize(limit);
  }
  return bytes;
}

}  // namespace tessarin::platform::icons
