// Starting at log-in on Windows: the value "Tessarin" under the current user's Run key, holding
// the command that starts this exe with the window's list (--user-data, or --folder and its
// folder). The installer writes the same value for the
// installed exe, and its uninstaller removes it.
#include <windows.h>

#include <optional>
#include <string>

#include "platform/base/wide_text_windows.h"
#include "platform/desktop/autostart.h"

namespace tessarin::platform {
namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Tessarin";

// The value's text; nothing when it does not exist or is no text.
std::optional<std::wstring> run_value() {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The value may grow between the two calls: ask again with the size then needed.
  for (;;) {
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName, RRF_RT_REG_SZ,
                                        nullptr, text.data(), &size);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return std::nullopt;
    text.resize(wcsnlen(text.c_str(), size / sizeof(wchar_t)));
    return text;
  }
}

// The program a command line starts: its first word, quoted or not.
std::wstring program_of(const std::wstring& command) {
  if (!command.empty() && command[0] == L'"') {
    const std::size_t end = command.find(L'"', 1);
    return command.substr(1, end == std::wstring::npos ? std::wstring::npos : end - 1);
  }
  return command.substr(0, command.find(L' '));
}

// Whether two texts are the same without regard to case, as Windows' file names are.
bool same_text(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The long form of a path that exists (8.3 names spelt out), else the path as given.
std::wstring long_path(const std::wstring& path) {
  const DWORD size = GetLongPathNameW(path.c_str(), nullptr, 0);
  if (size == 0) return path;
  std::wstring buffer(size, L'\0');
  const DWORD length = GetLongPathNameW(path.c_str(), buffer.data(), size);
  if (length == 0 || length >= size) return path;
  buffer.resize(length);
  return buffer;
}

// Whether the value starts this very exe (paths compare without regard to case, as Windows'
// file names do).
bool names_this_program(const std::wstring& command) {
  const std::wstring self = module_path();
  if (self.empty()) return false;
  const std::wstring a = long_path(program_of(command));
  const std::wstring b = long_path(self);
  return same_text(a, b);
}

// What follows the program in a command line, from the blank after it.
std::wstring arguments_of(const std::wstring& command) {
  if (!command.empty() && command[0] == L'"') {
    const std::size_t end = command.find(L'"', 1);
    return end == std::wstring::npos ? std::wstring() : command.substr(end + 1);
  }
  const std::size_t blank = command.find(L' ');
  return blank == std::wstring::npos ? std::wstring() : command.substr(blank);
}

// The arguments that start list: a folder is quoted, and a final backslash (a drive's root)
// doubled so that it does not escape the closing quote.
std::wstring arguments_for(const LoginList& list) {
  if (list.data_folder) return L" --user-data";
  std::wstring folder = list.folder.wstring();
  if (!folder.empty() && folder.back() == L'\\') folder += L'\\';
  return L" --folder \"" + folder + L"\"";
}

// The command that starts the program self with list.
std::wstring command_for(const std::wstring& self, const LoginList& list) {
  return L"\"" + self + L"\"" + arguments_for(list);
}

}  // namespace

std::string start_command(const LoginList& list) {
  const std::wstring self = module_path();
  if (self.empty() || (!list.data_folder && list.folder.empty())) return {};
  return to_utf8(command_for(self, list));
}

// Another copy's entry (an installed one seen from an unzipped one) is that copy's: this one
// counts as not starting at log-in, and unticking leaves that entry alone. An entry of this copy
// for another list is shown as off too: ticking makes it start this window's list.
bool autostart_enabled(const LoginList& list) {
  const std::optional<std::wstring> command = run_value();
  return command && names_this_program(*command) &&
         same_text(arguments_of(*command), arguments_for(list));
}

AutostartChange set_autostart(bool enabled, const LoginList& list) {
  if (!enabled) {
    const std::optional<std::wstring> command = run_value();
    if (!command || !names_this_program(*command)) return {Status::success()};
    const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      return {system_failure(static_cast<DWORD>(status))};
    }
    return {Status::success()};
  }
  const std::wstring self = module_path();
  if (self.empty()) return {system_failure(GetLastError())};
  if (!list.data_folder && list.folder.empty()) {
    return {Status::failure("the list's folder cannot be found", Problem::list_folder_unfit)};
  }
  // A running exe cannot be deleted, but it can be moved away: its old path then starts nothing.
  if (GetFileAttributesW(self.c_str()) == INVALID_FILE_ATTRIBUTES) {
    const std::string path = to_utf8(self);
    return {Status::failure(path), AutostartRefusal::program_gone, path};
  }
  const std::wstring command = command_for(self, list);
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status =
        RegSetValueExW(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS) return {system_failure(static_cast<DWORD>(status))};
  return {Status::success()};
}

}  // namespace tessarin::platform
