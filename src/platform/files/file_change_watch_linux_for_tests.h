// The Linux file change watch's own rules, for tests: where a link in the file's place leads,
// and which file systems it looks at by itself.
#pragma once

#include <filesystem>

namespace tessarin::platform {

// Where the symbolic link at file leads in the end (every link on the way followed); empty when
// file is no link or cannot be looked at.
std::filesystem::path link_target(const std::filesystem::path& file);

// True for the file systems where inotify may not report a change (FUSE, NFS, SMB and other
// network file systems): a change made by another machine or by the file system's own process.
bool changes_may_go_unreported(const std::filesystem::path& folder);

}  // namespace tessarin::platform
