// Which dropped files the list takes: programs, shortcuts, batch files and internet shortcuts.
#include "platform/drop_files.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "model/text.h"
#include "platform/paths.h"

namespace tessarin {

bool is_supported_drop_file(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path_from_utf8(path), error)) return false;
  static constexpr std::array<std::string_view, 5> kExtensions = {".lnk", ".exe", ".bat", ".cmd",
                                                                  ".url"};
  const std::string lower = to_lower(path);
  for (const auto extension : kExtensions) {
    if (lower.ends_with(extension)) return true;
  }
  return false;
}

}  // namespace tessarin
