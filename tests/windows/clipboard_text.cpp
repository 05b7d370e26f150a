// Writes the text on the Windows clipboard to standard output as UTF-8, for the end-to-end test
// of copying a path; ends with status 1 when the clipboard holds no text, 2 when it cannot be
// opened.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  if (!OpenClipboard(nullptr)) return 2;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* text = data != nullptr ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (text == nullptr) {
    CloseClipboard();
    return 1;
  }
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string utf8(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  GlobalUnlock(data);
  CloseClipboard();
  std::fwrite(utf8.data(), 1, utf8.size() - 1, stdout);  // without the closing NUL
  return 0;
}
