// The file calls the safe save is built from, one implementation per operating system.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <system_error>

namespace tessarin::platform {

// What an existing file looked like before it is replaced or copied.
struct FileInfo {
  bool exists = false;
  unsigned mode = 0;   // permission bits where the system has them
  unsigned owner = 0;  // user and group ids where the system has them
  unsigned group = 0;
};

// The last failed call's error on this thread: every call here reports through errno.
inline std::error_code last_error() {
  return {errno, std::generic_category()};
}

// Opens a file for reading; -1 on failure. A named pipe does not block the open.
int open_for_read(const std::filesystem::path& file);
// Creates a new file for writing that must not exist yet; -1 on failure (last_error() says
// file_exists when the name is taken).
int create_exclusive(const std::filesystem::path& file, unsigned mode);
long long read_some(int fd, char* data, std::size_t size);
long long write_some(int fd, const char* data, std::size_t size);
// True when the last call was interrupted and may simply be repeated.
inline bool interrupted() {
  return errno == EINTR;
}
int flush_to_disk(int fd);
int close_file(int fd);
void remove_file(const std::filesystem::path& file);

// Refuses anything but a regular file (a folder, a device, a pipe).
std::error_code check_regular(int fd);
// The size of the open file fd.
std::error_code size_of(int fd, std::uint64_t& size);
// Fills info for an existing target; a missing one is no error. Fails for a folder and for a
// file that must not be replaced (not writable, read-only).
std::error_code probe_target(const std::filesystem::path& target, FileInfo& info);
// Gives the open new file the old file's permissions (and owner, where that is allowed).
std::error_code give_attributes(int fd, const FileInfo& info);
// Puts from in the place of to in one step, durably. spare is a free name beside to where the
// system may keep the replaced file for a moment (Windows); nothing is left under it on success.
// On failure to holds the old file again wherever the system lets it, and from is removed,
// except when it is the only copy of its content (to missing and the old file not restored).
// Where the system keeps the replaced file under spare (Windows), is_known, when given, is asked
// about it first: when it answers false, that file goes back in place of the new one, changed is
// set and the replace fails. Elsewhere is_known is not asked.
std::error_code replace_file(const std::filesystem::path& from, const std::filesystem::path& to,
                             const std::filesystem::path& spare,
                             const std::function<bool(const std::filesystem::path&)>& is_known = {},
                             bool* changed = nullptr);
// Swaps the files named a and b in one step, both staying; operation_not_supported where the
// system or the file system cannot, no_such_file_or_directory when either is missing.
std::error_code exchange_files(const std::filesystem::path& a, const std::filesystem::path& b);
// Renames from to to in one step unless something has the name to (file_exists then);
// operation_not_supported where the system or the file system cannot tell in the same step.
std::error_code rename_without_replacing(const std::filesystem::path& from,
                                         const std::filesystem::path& to);
// Makes a rename inside folder durable; failures are passed over.
void flush_folder(const std::filesystem::path& folder);

// What a quick look tells of a file without reading it: which file it is (a file put in its
// place by a rename is another one), its size, when its content last changed and when the file
// last changed at all (a write whose modification time was put back still moves that).
struct FileStamp {
  std::uint64_t volume = 0;  // the device or volume the file is on
  std::uint64_t index = 0;   // the file's number there
  std::uint64_t size = 0;
  std::chrono::system_clock::time_point modified;
  std::chrono::system_clock::time_point changed;  // zero where the system cannot tell
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Who else may touch a file or folder: whether the running user owns it, and whether it is
// closed to everyone else (no permission at all for the group or others). Follows symbolic links.
struct Ownership {
  bool own = false;
  bool closed = false;
};
std::error_code ownership_of(const std::filesystem::path& path, Ownership& ownership);

// Stamps the file that path names, following symbolic links; no_such_file_or_directory when
// nothing has the name. Works on a file another program holds open without sharing it.
std::error_code stamp_file(const std::filesystem::path& file, FileStamp& stamp);

}  // namespace tessarin::platform
