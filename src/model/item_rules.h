#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/launch_item.h"

namespace tessarin {

// "url" for http:// and https:// addresses (any letter case), "url_file" for paths ending in
// ".url" (any letter case), "file" otherwise. The path is not trimmed.
std::string detect_item_type(std::string_view path);

// A default display name: the host part of a web address, or the file stem of a path split by
// Windows rules. Never empty when path is not empty.
std::string guess_name(std::string_view item_type, std::string_view path);

// The guessed name as an item keeps it without a prompt: trimmed like every stored name, so the
// next start reads it back unchanged; the path itself when only white space was guessed.
std::string guess_stored_name(std::string_view item_type, const std::string& path);

std::string_view get_type_text(std::string_view item_type);
std::string_view get_type_marker(std::string_view item_type);

// How a row shows a line break (LF, CR or CR LF) and a tab of a name.
inline constexpr const char* kLineBreakMark = "\u21b5";  // ↵
inline constexpr const char* kTabMark = "\u2192";        // →

// The row text of the list: the type marker, one blank, the name, its line breaks and tabs
// shown as marks.
std::string make_display_text(const LaunchItem& item);

// How the system in use names files, which decides when two file paths name one file.
enum class FilePathRule {
  // Linux: letter case tells files apart, and '\' is an ordinary character of a name.
  exact,
  // Windows: letter case does not matter, '/' and '\' both separate folders, and blanks around
  // the path are no part of it.
  windows,
};

// The path in the system's own form: under the Windows rule every '/' becomes '\' (as Tcl's
// "file nativename" writes it there); under the exact rule the path as it is.
std::string native_path(std::string path, FilePathRule rule);

// True when a row other than exclude_index has the same type and the same path. Web addresses
// are the same after trimming and lower-casing both; file paths (every other type) compare by
// rule: byte for byte under the exact rule; under the Windows rule after trimming, lower-casing
// and reading '/' as '\'.
bool exists_duplicate(std::span<const LaunchItem> items, const LaunchItem& new_item,
                      FilePathRule rule, std::optional<std::size_t> exclude_index = std::nullopt);

// The web address to store for typed text: as typed when it starts with http:// or https://
// (any letter case) and has something after that; with "https://" put in front of a bare host
// ("www.example.com/a", "localhost:8080"). Nothing for text that holds a blank, or that names
// another scheme (a letter, then letters, digits, "+", "-" or ".", then ":", other than a host
// followed by a port number), such as "ftp://x", "mailto:a@b" or "javascript:x": putting
// "https://" in front of it would make a broken address. The caller passes trimmed, non-empty
// text.
std::optional<std::string> complete_url(std::string_view typed);

}  // namespace tessarin
