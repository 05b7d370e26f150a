#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace tessarin {

// Why a file could not be written: the file's name and the system's own description.
struct WriteFailure {
  std::string file;
  std::string reason;
};

// Test seam: each hook, when set and returning true, makes that step fail as the system would.
struct WriteFaults {
  std::function<bool()> fail_write;
  std::function<bool()> fail_flush;
  std::function<bool()> fail_rename;
};

// Replaces target with bytes atomically: a new temporary file in the same folder, written,
// flushed to disk, given the old file's permissions, renamed over the target. A symbolic link is
// followed and stays. An existing target that is not writable is not replaced. On failure the old
// file is whole and no temporary file is left.
std::optional<WriteFailure> write_file_safely(const std::filesystem::path& target,
                                              std::string_view bytes,
                                              const WriteFaults& faults = {});

// Removes the temporary files that writes of target interrupted by a crash left beside it, when
// they are at least min_age old (a write in progress is younger). Failures are passed over.
void remove_stale_temporaries(const std::filesystem::path& target, std::chrono::seconds min_age);

// A path from UTF-8 text, read as UTF-8 on every platform.
std::filesystem::path path_from_utf8(std::string_view utf8);

// The path as UTF-8 text.
std::string path_to_utf8(const std::filesystem::path& path);

// Reads the whole of a regular file; anything else (a folder, a device) is an error.
std::error_code read_whole_file(const std::filesystem::path& file, std::string& bytes);

// Copies the regular file from to a new file to, flushed to disk and with from's permissions.
// Never replaces anything: fails with the system's "file exists" error when to exists.
std::error_code copy_to_new_file(const std::filesystem::path& from,
                                 const std::filesystem::path& to);

}  // namespace tessarin
