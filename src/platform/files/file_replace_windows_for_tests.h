// The replace step of the safe save on Windows, written against the system calls it makes, so
// that tests can give it each answer the system documents (Windows only).
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace tessarin::platform {

// The calls the replace makes. Each answers ERROR_SUCCESS or the system's error code.
struct ReplaceCalls {
  // ReplaceFileW(replaced, replacement, backup): replacement takes replaced's name, and the
  // replaced file is left under the backup name.
  std::function<DWORD(const std::wstring& replaced, const std::wstring& replacement,
                      const std::wstring& backup)>
      replace;
  // MoveFileExW(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
  std::function<DWORD(const std::wstring& from, const std::wstring& to)> move;
  // Waits before a call that met a passing obstacle is tried again (runs no events).
  std::function<void(std::chrono::milliseconds)> pause;
};

// The system's own calls.
ReplaceCalls system_replace_calls();

// The most all pauses of one replace add up to.
inline constexpr std::chrono::milliseconds kReplacePatience{500};

// Puts from in the place of to, keeping to's attributes (ReplaceFileW), or moves it there when to
// does not exist yet. A file that another program holds for a moment (a virus scanner, the search
// indexer: a sharing violation or access denied) is tried again for up to kReplacePatience in all.
// After a failure ReplaceFileW may have left the old file under backup, or nowhere: the new file
// is then moved into place, or else the old one moved back. from is removed when to holds either,
// and kept when it is the only copy left. Names must be full paths. With is_known, the old file
// is looked at under backup once it was replaced: when it is not the one known, it is moved back
// in place of the new one, changed is set and the replace fails (the other program's file stays
// under backup only when it cannot go back).
std::error_code replace_through(
    const ReplaceCalls& calls, const std::filesystem::path& from, const std::filesystem::path& to,
    const std::filesystem::path& backup,
    const std::function<bool(const std::filesystem::path&)>& is_known = {},
    bool* changed = nullptr);

}  // namespace tessarin::platform
