// UTF-8 <-> UTF-16 for the wide Win32 calls, and the exe's own path (Windows only).
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

namespace tessarin {

// UTF-8 to UTF-16; false for text that is not UTF-8, which must not become some other name.
inline bool to_wide(std::string_view text, std::wstring& out) {
  out.clear();
  if (text.empty()) return true;
  if (text.size() > static_cast<size_t>(INT_MAX)) return false;
  const int in_size = static_cast<int>(text.size());
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), in_size, nullptr, 0);
  if (size <= 0) return false;
  out.resize(static_cast<size_t>(size));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), in_size, out.data(),
                             size) == size;
}

// UTF-16 to UTF-8 (an unpaired surrogate becomes U+FFFD).
inline std::string to_utf8(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

// The exe's full path; the buffer grows until the path fits (no MAX_PATH limit). Empty when the
// system cannot tell.
inline std::wstring module_path() {
  std::wstring buffer(260, L'\0');
  for (;;) {
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace tessarin
