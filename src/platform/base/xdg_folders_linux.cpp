// The XDG base directories' one reading rule.
#include "platform/base/xdg_folders_linux.h"

#include <algorithm>

namespace tessarin::platform {

namespace {

bool is_absolute(const char* value) {
  return value != nullptr && value[0] == '/';
}

}  // namespace

std::filesystem::path xdg_base_folder(const char* value, const char* home,
                                      std::string_view below_home) {
  if (is_absolute(value)) return value;
  if (is_absolute(home)) return std::filesystem::path(home) / below_home;
  return {};
}

std::vector<std::string> xdg_list(const char* value, const char* fallback) {
  if (value == nullptr || *value == '\0') value = fallback;
  std::vector<std::string> parts;
  const std::string_view text(value);
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t colon = std::min(text.find(':', from), text.size());
    if (colon > from) parts.emplace_back(text.substr(from, colon - from));
    from = colon + 1;
  }
  return parts;
}

}  // namespace tessarin::platform
