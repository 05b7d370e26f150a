// The extensions every system's drops accept.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/text.h"

namespace tessarin::platform {

// True when path ends, in any letter case, with .lnk .exe .bat .cmd or .url.
inline bool has_common_drop_extension(const std::string& path) {
  static constexpr std::array<std::string_view, 5> kExtensions = {".lnk", ".exe", ".bat", ".cmd",
                                                                  ".url"};
  const std::string lower = to_lower(path);
  for (const auto extension : kExtensions) {
    if (lower.ends_with(extension)) return true;
  }
  return false;
}

}  // namespace tessarin::platform
