// UTF-8 <-> UTF-16 for the wide Win32 calls, the system's error texts in UTF-8, and the exe's
// own path (Windows only).
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/status.h"

namespace tessarin::platform {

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

// The system's own text for an error code, in UTF-8, without the trailing line break.
inline std::string system_message(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = to_utf8(std::wstring_view(buffer, length));
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "Error " + std::to_string(code);
  return text;
}

// Win32 error codes whose message() is the system's text in UTF-8 (std::system_category's is in
// the ANSI code page, which shows as garbage in a UTF-8 program); they compare with std::errc
// as std::system_category's do.
class WindowsErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "windows"; }
  std::string message(int code) const override { return system_message(static_cast<DWORD>(code)); }
  std::error_condition default_error_condition(int code) const noexcept override {
    return std::system_category().default_error_condition(code);
  }
};

inline std::error_code windows_error(DWORD code) {
  static const WindowsErrorCategory category;
  return {static_cast<int>(code), category};
}

// A failure with the system's text for a Win32 error code, and its kind.
inline Status system_failure(DWORD code) {
  return Status::failure(system_message(code), problem_of(windows_error(code)));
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

}  // namespace tessarin::platform
