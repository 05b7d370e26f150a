// The safe save of a whole file, and whole-file reads.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/paths.h"
#include "platform/base/status.h"

namespace tessarin::platform {

// Test seam: each hook, when set and returning true, makes that step fail as the system would.
struct WriteFaults {
  std::function<bool()> fail_write;
  std::function<bool()> fail_flush;
  std::function<bool()> fail_rename;
};

// Replaces target with bytes atomically: a new temporary file in the same folder, written,
// flushed to disk, given the old file's permissions, renamed over the target. A symbolic link is
// followed and stays. An existing target that is not writable is not replaced. On failure the old
// file is whole in its place and no temporary file is left. Only where the system could neither
// put the old file back nor the new one in its place do temporary files stay: they then hold the
// only copies.
Status write_file_safely(const std::filesystem::path& target, std::string_view bytes,
                         const WriteFaults& faults = {});

// Removes the temporary files that writes of target interrupted by a crash left beside it, when
// they are at least min_age old (a write in progress is younger) and target exists (otherwise
// one of them may be the only copy left). Failures are passed over.
void remove_stale_temporaries(const std::filesystem::path& target, std::chrono::seconds min_age);

// Reads the whole of a regular file; anything else (a folder, a device) is an error.
Status read_whole_file(const std::filesystem::path& file, std::string& bytes);

// Copies the regular file from to a new file to, flushed to disk and with from's permissions.
// Never replaces anything: fails with the system's "file exists" error when to exists.
std::error_code copy_to_new_file(const std::filesystem::path& from,
                                 const std::filesystem::path& to);

}  // namespace tessarin::platform
