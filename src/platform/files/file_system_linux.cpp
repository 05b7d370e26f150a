// The safe save's file calls on POSIX systems.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/file_system.h"

namespace tessarin::platform {

namespace {

std::error_code code_of(std::errc e) {
  return std::make_error_code(e);
}

}  // namespace

int open_for_read(const std::filesystem::path& file) {
  // Non-blocking so that a named pipe does not hang the open; check_regular refuses it.
  return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int create_exclusive(const std::filesystem::path& file, unsigned mode) {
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

void remove_file(const std::filesystem::path& file) {
  ::unlink(file.c_str());
}

std::error_code check_regular(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return last_error();
  if (S_ISDIR(st.st_mode)) return code_of(std::errc::is_a_directory);
  if (!S_ISREG(st.st_mode)) return code_of(std::errc::invalid_argument);
  return {};
}

std::error_code size_of(int fd, std::uint64_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return last_error();
  size = static_cast<std::uint64_t>(st.st_size);
  return {};
}

std::error_code probe_target(const std::filesystem::path& target, FileInfo& info) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return last_error();
  }
  info.exists = true;
  info.mode = st.st_mode & 0777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  if (S_ISDIR(st.st_mode)) return code_of(std::errc::is_a_directory);
  if (::access(target.c_str(), W_OK) != 0) return last_error();
  // The superuser passes access() for every file; a file without any write permission is
  // still treated as one that must not be replaced.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    return code_of(std::errc::permission_denied);
  }
  return {};
}

std::error_code give_attributes(int fd, const FileInfo& info) {
  if (info.owner != ::geteuid() || info.group != ::getegid()) {
    // Keeping the owner only works with the right privileges; the new owner is acceptable.
    if (::fchown(fd, info.owner, info.group) != 0) {
    }
  }
  if (::fchmod(fd, static_cast<mode_t>(info.mode)) != 0) return last_error();
  return {};
}

// rename(2) either replaces to or leaves both files as they were; spare is not needed, and
// the replaced file is gone before it could be looked at (exchange_files is the way to look).
std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::filesystem::path& /*spare*/,
                             const std::function<bool(const std::filesystem::path&)>& /*is_known*/,
                             bool* /*changed*/) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    const std::error_code error = last_error();
    remove_file(from);
    return error;
  }
  return {};
}

namespace {

// renameat2 with flags; a file system that does not know them answers EINVAL.
std::error_code rename_with(const std::filesystem::path& from, const std::filesystem::path& to,
                            unsigned flags) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags) == 0) return {};
  if (errno == EINVAL || errno == ENOSYS) return code_of(std::errc::operation_not_supported);
  return last_error();
}

}  // namespace

std::error_code exchange_files(const std::filesystem::path& a, const std::filesystem::path& b) {
  return rename_with(a, b, RENAME_EXCHANGE);
}

std::error_code rename_without_replacing(const std::filesystem::path& from,
                                         const std::filesystem::path& to) {
  return rename_with(from, to, RENAME_NOREPLACE);
}

void flush_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::error_code ownership_of(const std::filesystem::path& path, Ownership& ownership) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return last_error();
  ownership.own = st.st_uid == ::geteuid();
  ownership.closed = ownership.own && (st.st_mode & 077) == 0;
  return {};
}

std::error_code stamp_file(const std::filesystem::path& file, FileStamp& stamp) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return last_error();
  stamp.volume = static_cast<std::uint64_t>(st.st_dev);
  stamp.index = static_cast<std::uint64_t>(st.st_ino);
  stamp.size = static_cast<std::uint64_t>(st.st_size);
  const auto time_of = [](const struct timespec& time) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
  };
  stamp.modified = time_of(st.st_mtim);
  stamp.changed = time_of(st.st_ctim);
  return {};
}

}  // namespace tessarin::platform
