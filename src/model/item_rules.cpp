/*
 * Works out the parts of a launch item from its path: its type, a default name, the row text,
 * whether another row already has that path, and the address to store for typed web text. The
 * functions keep no state between calls and are joined by the type text: what detect_item_type
 * returns decides whether a name is guessed as a host or as a file stem, which marker a row gets
 * and how two paths are compared. complete_url stands apart and works on typed text before it is
 * an item's path.
 */
#include "model/item_rules.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "model/launchable_files.h"
#include "model/text.h"

namespace tessarin {

namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

// The caller lower-cases first, since the comparison is byte for byte.
bool has_web_scheme(std::string_view lowered) {
  return lowered.starts_with(kHttp) || lowered.starts_with(kHttps);
}

// One left-to-right pass removing non-overlapping occurrences; joined text is not searched again.
std::string remove_all(std::string_view text, std::string_view needle) {
  std::string result;
  std::size_t from = 0;
  // The needle must not be empty, or the search position would never move on.
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, from)) {
    result.append(text.substr(from, at - from));
    from = at + needle.size();
  }
  result.append(text.substr(from));
  return result;
}

std::string guess_web_name(std::string_view path) {
  const std::string rest = remove_all(remove_all(path, kHttps), kHttp);
  const std::string host = rest.substr(0, rest.find('/'));
  return host.empty() ? std::string(path) : host;
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// Length of a leading "//server/share" or "X:" prefix, which belongs to no component.
std::size_t windows_prefix_length(std::string_view path) {
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::size_t at = 2;
    while (at < path.size() && !is_separator(path[at])) ++at;  // server
    if (at < path.size()) ++at;                                // the slash after it
    while (at < path.size() && !is_separator(path[at])) ++at;  // share
    return at;
  }
  // Cutting the drive off matters where no separator follows it: "C:setup.exe" gives "setup".
  if (path.size() >= 2 && path[1] == ':') return 2;
  return 0;
}

// "//server/share" is all prefix, so no component is left and the whole path becomes the name, as
// it does for a path ending in a separator.
std::string guess_file_name(std::string_view path) {
  const std::string_view rest = path.substr(windows_prefix_length(path));
  const std::size_t last_separator = rest.find_last_of("/\\");
  const std::string_view component =
      last_separator == std::string_view::npos ? rest : rest.substr(last_separator + 1);
  std::string_view stem = component;
  const std::size_t last_dot = component.rfind('.');
  if (last_dot != std::string_view::npos) {
    const std::string_view before = component.substr(0, last_dot);
    // The last ending is dropped only if something other than dots stands before it: "app.tar.gz"
    // gives "app.tar", while ".profile" stays whole.
    if (before.find_first_not_of('.') != std::string_view::npos) stem = before;
  }
  return stem.empty() ? std::string(path) : std::string(stem);
}

struct TypeLook {
  std::string_view type;
  std::string_view label;
  std::string_view marker;
};

constexpr std::array<TypeLook, 3> kTypeLooks{{
    {kTypeFile, "快捷方式/程序", "[程]"},
    {kTypeUrl, "网址", "[网]"},
    {kTypeUrlFile, "网址快捷方式", "[链]"},
}};
constexpr TypeLook kUnknownLook{"", "未知类型", "[项]"};

// The reference is to a constant of static storage, so the views taken from it stay valid. An
// unlisted type is normal input, as the item file may hold any text there.
const TypeLook& look_of(std::string_view item_type) {
  for (const TypeLook& look : kTypeLooks) {
    if (look.type == item_type) return look;
  }
  return kUnknownLook;
}

}  // namespace

std::string detect_item_type(std::string_view path) {
  if (has_web_scheme(to_lower(path))) return std::string(kTypeUrl);
  if (file_ending(path) == FileEnding::internet_shortcut) return std::string(kTypeUrlFile);
  return std::string(kTypeFile);
}

std::string guess_name(std::string_view item_type, std::string_view path) {
  return item_type == kTypeUrl ? guess_web_name(path) : guess_file_name(path);
}

std::string guess_stored_name(std::string_view item_type, const std::string& path) {
  std::string name = trim(guess_name(item_type, path));
  // For " .txt" the stem is one blank, which trims to nothing, so the path is kept, untrimmed.
  return name.empty() ? path : name;
}

std::string_view get_type_text(std::string_view item_type) {
  return look_of(item_type).label;
}

std::string_view get_type_marker(std::string_view item_type) {
  return look_of(item_type).marker;
}

std::string make_display_text(const LaunchItem& item) {
  std::string text(get_type_marker(item.type));
  text += ' ';
  // A row is one line: a line break or a tab in the name would show as a missing-glyph box, so
  // each shows as a mark instead; CR LF is one line break. The stored name keeps them.
  for (std::size_t at = 0; at < item.name.size(); ++at) {
    const char c = item.name[at];
    if (c == '\r' || c == '\n') {
      text += kLineBreakMark;
      // Skips the LF of a CR LF pair, so "a\r\nb" gets one mark; LF followed by CR gets two.
      if (c == '\r' && at + 1 < item.name.size() && item.name[at + 1] == '\n') ++at;
    } else if (c == '\t') {
      text += kTabMark;
    } else {
      text += c;
    }
  }
  return text;
}

std::string native_path(std::string path, FilePathRule rule) {
  if (rule == FilePathRule::windows) std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

bool exists_duplicate(std::span<const LaunchItem> items, const LaunchItem& new_item,
                      FilePathRule rule, std::optional<std::size_t> exclude_index) {
  // Only items of the new item's type are compared, so its type chooses the rule.
  const auto key_of = [&](const std::string& path) -> std::string {
    if (new_item.type == kTypeUrl) return to_lower(trim(path));
    if (rule == FilePathRule::exact) return path;
    // Under this rule "C:/Tools/A.exe" and " c:\tools\a.exe " both give "c:\tools\a.exe".
    return to_lower(native_path(trim(path), FilePathRule::windows));
  };
  const std::string key = key_of(new_item.path);
  for (std::size_t row = 0; row < items.size(); ++row) {
    // Lets a row keep its own path without counting as its own duplicate.
    if (exclude_index && *exclude_index == row) continue;
    const LaunchItem& item = items[row];
    if (item.type == new_item.type && key_of(item.path) == key) return true;
  }
  return false;
}

namespace {

bool holds_blank(std::string_view text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, at, length, c);
    // U8_NEXT moves the position on and gives a negative value for ill-formed bytes, which are
    // passed over as no blank.
    if (c >= 0 && is_trim_space(static_cast<char32_t>(c))) return true;
  }
  return false;
}

bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// Whether text starts with a scheme and its ":". A host with a port ("localhost:8080",
// "example.com:8443/a") has the same form, and is no scheme.
bool names_scheme(std::string_view text) {
  if (text.empty() || !is_ascii_letter(text.front())) return false;
  std::size_t colon = 1;
  while (colon < text.size() && (is_ascii_letter(text[colon]) || is_ascii_digit(text[colon]) ||
                                 text[colon] == '+' || text[colon] == '-' || text[colon] == '.')) {
    ++colon;
  }
  if (colon == text.size() || text[colon] != ':') return false;
  std::size_t port_end = colon + 1;
  while (port_end < text.size() && is_ascii_digit(text[port_end])) ++port_end;
  // Digits count as a port only when they run to the end or to "/", "?" or "#". "localhost:8080/a"
  // is therefore a host, while "mailto:a@b" has no digit after the colon and names a scheme.
  const bool port = port_end > colon + 1 && (port_end == text.size() || text[port_end] == '/' ||
                                             text[port_end] == '?' || text[port_end] == '#');
  return !port;
}

}  // namespace

std::optional<std::string> complete_url(std::string_view typed) {
  if (holds_blank(typed)) return std::nullopt;
  const std::string lowered = to_lower(typed);
  // This has to come before names_scheme, which would take "https:" for a scheme and refuse the
  // address. Only the lowered copy is tested; the typed letter case is returned unchanged.
  if (has_web_scheme(lowered)) {
    const std::size_t scheme = lowered.starts_with(kHttps) ? kHttps.size() : kHttp.size();
    if (typed.size() == scheme) return std::nullopt;  // a scheme with nothing after it
    return std::string(typed);
  }
  if (names_scheme(typed)) return std::nullopt;
  std::string completed(kHttps);
  completed += typed;
  return completed;
}

}  // namespace tessarin
