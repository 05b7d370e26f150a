// Paths made from and shown as UTF-8 text, the same on every platform.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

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

// The path as the user is shown it: made absolute from the current folder and without "." and
// ".." parts, as UTF-8 text; the path as given when the current folder cannot be told.
inline std::string full_path_text(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return path_to_utf8(error ? path : full.lexically_normal());
}

}  // namespace tessarin::platform
