// Which dropped files the list takes on Windows: programs, shortcuts, batch files and internet
// shortcuts, by extension.
#include <filesystem>
#include <system_error>

#include "model/launchable_files.h"
#include "platform/base/paths.h"
#include "platform/drop/drop_files.h"

namespace tessarin::platform {

bool is_supported_drop_file(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path_from_utf8(path), error)) return false;
  return dropped_by_name(path);
}

std::optional<std::string> own_display_name(const std::string& /*path*/) {
  return std::nullopt;
}

std::string native_program_patterns() {
  return {};
}

}  // namespace tessarin::platform
