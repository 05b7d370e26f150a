// Writes the texts of the visible windows inside the visible dialog whose title starts with the
// argument, one a line as UTF-8: the window class, a tab, the text (line breaks as "\n"). The
// installer test reads what a page says and what its buttons say with it. Ends with status 1
// when no such dialog is shown.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// The window's text, asked of its own thread (another process's controls keep theirs there).
std::wstring window_text(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
    return {};
  }
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  return text;
}

struct Search {
  const wchar_t* prefix;
  HWND found = nullptr;
};

BOOL CALLBACK find_dialog(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  if (!IsWindowVisible(window) || std::wstring(class_name) != L"#32770") return TRUE;
  if (window_text(window).rfind(search->prefix, 0) != 0) return TRUE;
  search->found = window;
  return FALSE;
}

BOOL CALLBACK print_child(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t class_name[64] = {};
  GetClassNameW(window, class_name, 64);
  std::wstring line = std::wstring(class_name) + L"\t";
  for (wchar_t c : window_text(window)) {
    if (c == L'\r') continue;
    line += c == L'\n' ? std::wstring(L"\\n") : std::wstring(1, c);
  }
  const std::string out = utf8(line) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  Search search{argv[1]};
  EnumWindows(find_dialog, reinterpret_cast<LPARAM>(&search));
  if (search.found == nullptr) return 1;
  EnumChildWindows(search.found, print_child, 0);
  return 0;
}
