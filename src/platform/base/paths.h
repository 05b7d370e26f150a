// Paths made from and shown as UTF-8 text, the same on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tessarin::platform {

// A path from UTF-8 text, read as UTF-8 on every platform (never in a Windows code page).
inline std::filesystem::path path_from_utf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The path as UTF-8 text.
inline std::string path_to_utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace tessarin::platform
