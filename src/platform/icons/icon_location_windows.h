// Where an icon lives on Windows, "file,index" as the registry, shortcuts and internet shortcuts
// write it, and the key an item's icon is known by (Windows only).
#pragma once

#include <windows.h>

#include <cerrno>
#include <climits>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/wide_text_windows.h"

namespace tessarin::platform {

// An icon in a file: index 0 and up counts the file's icons in order, a negative index names the
// icon whose resource number is its opposite (as the shell reads both).
struct IconLocation {
  std::wstring path;
  int index = 0;
};

// The text between surrounding blanks and double quotes.
inline std::wstring_view unquoted(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  if (text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// "file,index", "file" (index 0) or "\"file\",index"; the index is the text after the last
// comma when that is a whole number (a file's name may hold commas too). Nothing for an empty
// file name.
inline std::optional<IconLocation> parse_icon_location(std::wstring_view text) {
  IconLocation location;
  const std::size_t comma = text.rfind(L',');
  if (comma != std::wstring_view::npos) {
    const std::wstring number(unquoted(text.substr(comma + 1)));
    wchar_t* end = nullptr;
    errno = 0;
    const long index = std::wcstol(number.c_str(), &end, 10);
    if (!number.empty() && end == number.c_str() + number.size() && errno == 0 &&
        index >= INT_MIN && index <= INT_MAX) {
      location.index = static_cast<int>(index);
      text = text.substr(0, comma);
    }
  }
  location.path = std::wstring(unquoted(text));
  if (location.path.empty()) return std::nullopt;
  return location;
}

// The key of a location whose path is already full and in one letter case: "path,index" in
// UTF-8, read back by parse_icon_location.
inline std::string icon_location_key(const IconLocation& location) {
  return to_utf8(location.path) + "," + std::to_string(location.index);
}

// Held while the system extracts icons from a file or counts them, and while a thread enters COM
// to read a shortcut (which makes a window and loads its cursor): with another icon or cursor
// made at the same moment, Wine's extraction now and then counts an icon as extracted but gives
// no handle for it.
inline std::mutex& icon_extraction_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace tessarin::platform
