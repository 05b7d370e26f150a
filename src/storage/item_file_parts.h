// The item file's inner steps shared by its source files: the strict read that also hands over
// the bytes it read, and the copy kept beside the file before a save replaces it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/status.h"
#include "storage/item_file.h"

namespace tessarin {

// The strict read of read_item_file; bytes receives what was read (nothing when the file could
// not be read).
ItemFileRead read_item_file_bytes(const std::filesystem::path& file, std::string& bytes);

// The most copies of the item file kept beside it: older ones are removed to make room.
inline constexpr std::size_t kMostKeptCopies = 20;

// Copies the item file as it is beside it under the first free name of name.bak, name.bak1,
// name.bak2, ... so that replacing it loses nothing. Nothing is kept for a file that is gone or
// for a folder, which the write cannot replace anyway. kept receives the copy's path; when a
// copy with the same bytes is there already (another writer put back what an earlier save left
// out), that copy is the one kept and reused is set. Of the user's own copies the oldest are
// removed so that at most kMostKeptCopies stay. A file behind a symbolic link that lies outside
// the list's folder, or a file that is not the user's own, is not copied there (its content
// would land where others may read it): foreign receives its path and nothing is written.
platform::Status keep_copy(const std::filesystem::path& file,
                           std::optional<std::filesystem::path>& kept, bool& reused,
                           std::optional<std::filesystem::path>& foreign);

}  // namespace tessarin
