// Which icon Explorer shows for an item of the list, found from the item's file, its shortcut or
// internet shortcut, the file type's association or the default browser's, as an icon location
// (file and index) that read_item_icon extracts at the size asked for.
#include <windows.h>
// windows.h first: the shell and COM headers rely on its types.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <optional>
#include <string>

#include "platform/base/com_apartment_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/icons/icon_location_windows.h"
#include "platform/icons/item_icon.h"

namespace tessarin::platform {
namespace {

// Long enough for any path the shell's fixed buffers hold, and for the long paths of a
// registry value.
constexpr DWORD kTextLength = 32768;

// %SystemRoot% and the like expanded, as the shell does for the locations it reads.
std::wstring expanded(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return text;
  std::wstring out(kTextLength, L'\0');
  const DWORD length = ExpandEnvironmentStringsW(text.c_str(), out.data(), kTextLength);
  if (length == 0 || length > kTextLength) return text;
  out.resize(length - 1);
  return out;
}

// The full path of a file, in lower case so that every spelling of one file is one key. A bare
// file name ("shell32.dll", as the registry often names one) is looked for where the system
// looks for programs and libraries.
std::optional<std::wstring> full_path(const std::wstring& path) {
  std::wstring out(kTextLength, L'\0');
  DWORD length = 0;
  if (path.find_first_of(L"\\/:") == std::wstring::npos) {
    length = SearchPathW(nullptr, path.c_str(), nullptr, kTextLength, out.data(), nullptr);
  }
  if (length == 0) length = GetFullPathNameW(path.c_str(), kTextLength, out.data(), nullptr);
  if (length == 0 || length >= kTextLength) return std::nullopt;
  out.resize(length);
  CharLowerBuffW(out.data(), length);
  return out;
}

bool exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A location whose file is there, with its path full; nothing otherwise.
std::optional<IconLocation> usable(std::optional<IconLocation> location) {
  if (!location) return std::nullopt;
  const std::optional<std::wstring> path = full_path(expanded(location->path));
  if (!path || !exists(*path)) return std::nullopt;
  location->path = *path;
  return location;
}

// The system's own picture of a kind of item (a program, a document of no known type, a folder).
std::optional<IconLocation> stock_icon(SHSTOCKICONID kind) {
  SHSTOCKICONINFO info{};
  info.cbSize = sizeof info;
  if (FAILED(SHGetStockIconInfo(kind, SHGSI_ICONLOCATION, &info))) return std::nullopt;
  return usable(IconLocation{info.szPath, info.iIcon});
}

// A value of the association of a file type (".txt"), a class ("txtfile") or a scheme ("http").
std::optional<std::wstring> association(ASSOCSTR what, const wchar_t* kind,
                                        const wchar_t* verb = nullptr) {
  std::wstring out(kTextLength, L'\0');
  DWORD length = kTextLength;
  if (AssocQueryStringW(ASSOCF_NOTRUNCATE, what, kind, verb, out.data(), &length) != S_OK) {
    return std::nullopt;
  }
  out.resize(wcsnlen(out.c_str(), out.size()));
  if (out.empty()) return std::nullopt;
  return out;
}

// "%1" in a default icon: each file of the type is its own icon, as programs and icon files are.
bool names_each_file(const std::optional<std::wstring>& default_icon_text) {
  return default_icon_text && default_icon_text->find(L"%1") != std::wstring::npos;
}

// The default icon of a type or class as the registry writes it, when it names one file.
std::optional<IconLocation> default_icon_of(const std::optional<std::wstring>& text) {
  if (!text || names_each_file(text)) return std::nullopt;
  return usable(parse_icon_location(*text));
}

std::optional<IconLocation> default_icon(const wchar_t* kind) {
  return default_icon_of(association(ASSOCSTR_DEFAULTICON, kind));
}

// The file type of a path: its extension from the dot on, in lower case; empty when none.
std::wstring extension_of(const std::wstring& path) {
  const std::size_t dot = path.find_last_of(L".\\/");
  if (dot == std::wstring::npos || path[dot] != L'.') return {};
  std::wstring extension = path.substr(dot);
  CharLowerBuffW(extension.data(), static_cast<DWORD>(extension.size()));
  return extension;
}

// Files that show a picture of their own, the first icon they hold: programs and icon files.
bool is_own_icon_type(const std::wstring& extension) {
  return extension == L".exe" || extension == L".scr" || extension == L".ico";
}

// The default icon text of a file type (".txt"); nothing for a file without an extension.
std::optional<std::wstring> type_default_icon(const std::wstring& extension) {
  if (extension.empty()) return std::nullopt;
  return association(ASSOCSTR_DEFAULTICON, extension.c_str());
}

// The picture of a file type without looking at a file, from its default icon text: the
// association's, else the system's program or unknown-document picture.
std::optional<IconLocation> type_icon(const std::wstring& extension,
                                      const std::optional<std::wstring>& default_icon_text) {
  if (auto location = default_icon_of(default_icon_text)) return location;
  const bool program = is_own_icon_type(extension) || names_each_file(default_icon_text);
  return stock_icon(program ? SIID_APPLICATION : SIID_DOCNOASSOC);
}

std::optional<IconLocation> type_icon(const std::wstring& extension) {
  return type_icon(extension, type_default_icon(extension));
}

// The browser's executable for the address class or scheme, its first icon.
std::optional<IconLocation> program_icon(const std::wstring& program);

// The icon of the default browser for a scheme ("http"): the class the user chose for it in the
// shell's settings, else the scheme's own class; the class's default icon, else the icon of the
// program that opens it.
std::optional<IconLocation> browser_icon(const std::wstring& scheme) {
  std::wstring chosen(kTextLength, L'\0');
  DWORD size = kTextLength * sizeof(wchar_t);
  const std::wstring choice_key =
      L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\" + scheme +
      L"\\UserChoice";
  std::optional<std::wstring> user_class;
  if (RegGetValueW(HKEY_CURRENT_USER, choice_key.c_str(), L"ProgId", RRF_RT_REG_SZ, nullptr,
                   chosen.data(), &size) == ERROR_SUCCESS) {
    chosen.resize(wcsnlen(chosen.c_str(), chosen.size()));
    if (!chosen.empty()) user_class = chosen;
  }
  for (const std::optional<std::wstring>& kind : {user_class, std::optional(scheme)}) {
    if (!kind) continue;
    if (auto location = default_icon(kind->c_str())) return location;
    if (auto program = association(ASSOCSTR_EXECUTABLE, kind->c_str(), L"open")) {
      if (auto location = program_icon(*program)) return location;
    }
  }
  return std::nullopt;
}

// The browser's icon for a web address: of its own scheme when one is set for it, else of http.
std::optional<IconLocation> address_icon(const std::string& address) {
  const std::size_t colon = address.find(':');
  std::wstring scheme;
  if (colon != std::string::npos && colon > 0 &&
      address.find_first_not_of(
          "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.") == colon) {
    to_wide(address.substr(0, colon), scheme);
    CharLowerBuffW(scheme.data(), static_cast<DWORD>(scheme.size()));
  }
  if (!scheme.empty() && scheme != L"http") {
    if (auto location = browser_icon(scheme)) return location;
  }
  return browser_icon(L"http");
}

std::optional<IconLocation> file_icon(const std::wstring& path, int depth);

// What a shortcut file says: its icon location (an empty path when it has none) and its
// target's path (empty for a target that is no file). The shortcut is read, not resolved: no
// search for a target that moved.
struct ShortcutText {
  IconLocation icon;
  std::wstring target;
};

std::optional<ShortcutText> read_shortcut(const std::wstring& path) {
  // Entering COM may make the thread's hidden window and load its cursor, which Wine's icon
  // extraction on another thread does not bear: held as the extraction is.
  const std::lock_guard lock(icon_extraction_lock());
  // Only the shortcut's reader needs COM, so only a shortcut pays for entering the apartment.
  const ComApartment apartment;
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return std::nullopt;
  }
  std::optional<ShortcutText> result;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    if (SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
      result.emplace();
      std::wstring text(MAX_PATH * 4, L'\0');
      int index = 0;
      if (link->GetIconLocation(text.data(), static_cast<int>(text.size()), &index) == S_OK) {
        result->icon = {text.substr(0, wcsnlen(text.c_str(), text.size())), index};
      }
      text.assign(MAX_PATH * 4, L'\0');
      if (link->GetPath(text.data(), static_cast<int>(text.size()), nullptr, 0) == S_OK) {
        result->target = text.substr(0, wcsnlen(text.c_str(), text.size()));
      }
    }
    file->Release();
  }
  link->Release();
  return result;
}

// A shortcut's own icon location when it has one whose file is there, else its target's icon.
std::optional<IconLocation> shortcut_icon(const std::wstring& path, int depth) {
  const std::optional<ShortcutText> shortcut = read_shortcut(path);
  if (!shortcut) return std::nullopt;
  if (!shortcut->icon.path.empty()) {
    if (auto location = usable(shortcut->icon)) return location;
  }
  if (shortcut->target.empty()) return std::nullopt;
  return file_icon(expanded(shortcut->target), depth + 1);
}

// An internet shortcut's own icon (its IconFile and IconIndex, when the file is on this machine),
// else the default browser's.
std::optional<IconLocation> internet_shortcut_icon(const std::wstring& path) {
  std::wstring icon_file(kTextLength, L'\0');
  const DWORD length = GetPrivateProfileStringW(L"InternetShortcut", L"IconFile", L"",
                                                icon_file.data(), kTextLength, path.c_str());
  icon_file.resize(length);
  if (!icon_file.empty() && icon_file.find(L"://") == std::wstring::npos) {
    const int index =
        static_cast<int>(GetPrivateProfileIntW(L"InternetShortcut", L"IconIndex", 0, path.c_str()));
    if (auto location = usable(IconLocation{icon_file, index})) return location;
  }
  return browser_icon(L"http");
}

std::optional<IconLocation> program_icon(const std::wstring& program) {
  return file_icon(expanded(std::wstring(unquoted(program))), 1);
}

// The icon Explorer shows for a file that is there; depth counts the shortcuts followed to it.
std::optional<IconLocation> file_icon(const std::wstring& path, int depth) {
  const std::optional<std::wstring> full = full_path(path);
  if (!full) return std::nullopt;
  const DWORD attributes = GetFileAttributesW(full->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return type_icon(extension_of(*full));
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return stock_icon(SIID_FOLDER);
  const std::wstring extension = extension_of(*full);
  if (extension == L".lnk" && depth < 4) {
    if (auto location = shortcut_icon(*full, depth)) return location;
  } else if (extension == L".url") {
    if (auto location = internet_shortcut_icon(*full)) return location;
  }
  const std::optional<std::wstring> default_icon_text = type_default_icon(extension);
  // A program without an icon of its own shows the system's program picture.
  if (is_own_icon_type(extension) || names_each_file(default_icon_text)) {
    const std::lock_guard lock(icon_extraction_lock());
    if (ExtractIconExW(full->c_str(), -1, nullptr, nullptr, 0) > 0) return IconLocation{*full, 0};
  }
  return type_icon(extension, default_icon_text);
}

// The file's last write time in the system's 100 ns steps; 0 when it cannot be read.
std::int64_t write_time(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
      data.ftLastWriteTime.dwLowDateTime);
}

// The item's file is gone (not merely out of reach, as a share that does not answer is).
bool is_gone(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

IconSource source_of(const std::optional<IconLocation>& location, bool missing) {
  IconSource source;
  source.target_missing = missing;
  if (!location) return source;
  source.key = icon_location_key(*location);
  source.stamp = write_time(location->path);
  return source;
}

IconSource find(const LaunchItem& item) {
  if (item.type == kTypeUrl) return source_of(address_icon(item.path), false);
  if (item.type != kTypeFile && item.type != kTypeUrlFile) return {};
  std::wstring path;
  if (item.path.empty() || item.path.find('\0') != std::string::npos || !to_wide(item.path, path)) {
    return {};
  }
  if (is_gone(path)) {
    // The picture of what the item was: an internet shortcut's is the browser's.
    const std::wstring extension = extension_of(path);
    return source_of(item.type == kTypeUrlFile || extension == L".url" ? browser_icon(L"http")
                                                                       : type_icon(extension),
                     true);
  }
  return source_of(file_icon(path, 0), false);
}

}  // namespace

IconSource find_item_icon(const LaunchItem& item, int) {
  try {
    return find(item);
  } catch (...) {
    // Only a failed allocation can throw here: the item keeps its type's look.
    return {};
  }
}

}  // namespace tessarin::platform
