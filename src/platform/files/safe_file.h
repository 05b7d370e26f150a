// The safe save of a whole file, and whole-file reads.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/paths.h"
#include "platform/base/status.h"
#include "platform/files/file_system.h"

namespace tessarin::platform {

// Test seam: each hook, when set and returning true, makes that step fail as the system would.
struct WriteFaults {
  std::function<bool()> fail_write;
  std::function<bool()> fail_flush;
  std::function<bool()> fail_rename;
};

// The file a write may reach through a symbolic link wherever it lies: the one read as the
// list last time (its path after the links, and which file it is).
struct TrustedTarget {
  std::filesystem::path path;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

// A write refused because a symbolic link stood in the file's place: the link and its target.
struct RefusedLink {
  std::filesystem::path link;
  std::filesystem::path target;
};

// What a write may do with symbolic links, and what it did.
struct LinkCheck {
  const TrustedTarget* trusted = nullptr;  // in: may be written through a link; may be null
  std::optional<RefusedLink> refused;      // out: set when the write was refused for a link
  std::filesystem::path written;           // out: the path really written, after the links
};

// What the file being replaced must still be at the moment it is replaced, so that a write of
// another program's that lands just before is never overwritten unseen.
struct ReplaceCheck {
  // Given the path of the file the new one displaced: true when it is the file known. Null when
  // the file is known to be missing.
  std::function<bool(const std::filesystem::path& displaced)> is_known;
  // out: the write was refused, the other program's file staying in place, because the file
  // there was not the file known (or appeared where none was known).
  bool changed = false;
  // out, for is_known: the stamp of the file in target's place taken right before it was moved
  // aside (moving it sets its change time); nothing when it could not be taken.
  std::optional<FileStamp> before;
};

// Follows a chain of symbolic links to the path that is really written. A dangling link yields
// the path it points to, so that writing creates the file there.
std::error_code resolve_links(std::filesystem::path& file);

// Replaces target with bytes atomically: a new temporary file in the same folder, written,
// flushed to disk, given the old file's permissions, renamed over the target. A symbolic link is
// followed and stays, but only to a target in a folder that the user owns and that is closed to
// everyone else, or to links->trusted; any other link refuses the write (links->refused says
// which). An existing target that is not writable is not replaced. On failure the old
// file is whole in its place and no temporary file is left. Only where the system could neither
// put the old file back nor the new one in its place do temporary files stay: they then hold the
// only copies.
// With check, the old file is exchanged for the new one in one step and then looked at: when it
// is not the one known it is swapped back, the new file removed, and check->changed set. On
// Windows the old file is looked at the same way under the name the system's replace leaves it
// at; where neither can be done (a file system without the exchange) the file is replaced as
// without check.
Status write_file_safely(const std::filesystem::path& target, std::string_view bytes,
                         const WriteFaults& faults = {}, LinkCheck* links = nullptr,
                         ReplaceCheck* check = nullptr);

// Removes the temporary files that writes of target interrupted by a crash left beside it, when
// they are at least min_age old (a write in progress is younger) and target exists (otherwise
// one of them may be the only copy left). Failures are passed over.
void remove_stale_temporaries(const std::filesystem::path& target, std::chrono::seconds min_age);

// The most that is read of the item file, and of the settings and options files: a larger file
// would hold the window up while it is read and parsed, and is no file this program wrote.
inline constexpr std::uint64_t kItemFileLimit = std::uint64_t{16} << 20;
inline constexpr std::uint64_t kSmallFileLimit = std::uint64_t{1} << 20;

// Reads the whole of a regular file; anything else (a folder, a device) is an error. A file of
// more than limit bytes is not read at all (its size is looked at first): the status fails with
// the system's "file too large", and too_large, when given, is set.
Status read_whole_file(const std::filesystem::path& file, std::string& bytes,
                       std::uint64_t limit = UINT64_MAX, bool* too_large = nullptr);

// Writes bytes to a new file to, flushed to disk and with like's permissions (when like
// exists). Never replaces anything: fails with the system's "file exists" error when to exists.
std::error_code write_new_file(const std::filesystem::path& to, std::string_view bytes,
                               const std::filesystem::path& like);

// Copies the regular file from to a new file to, flushed to disk and with from's permissions.
// Never replaces anything: fails with the system's "file exists" error when to exists.
std::error_code copy_to_new_file(const std::filesystem::path& from,
                                 const std::filesystem::path& to);

}  // namespace tessarin::platform
