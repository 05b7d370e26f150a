// The options file: strict reading with a default for whatever is missing or damaged, and its
// exact writing.
#include "storage/options_file.h"

#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "storage/json.h"

namespace tessarin {

namespace {

using nlohmann::json;
using platform::kSmallFileLimit;
using platform::read_whole_file;

// The caller passes the field with its default already in it, so an absent key or a non-boolean
// such as 1 or "true" leaves that default standing.
void read_flag(const json& object, const char* key, bool& flag) {
  const auto it = object.find(key);
  if (it != object.end() && it->is_boolean()) flag = it->get<bool>();
}

}  // namespace

LauncherOptions load_options(const std::filesystem::path& file, bool* too_large) {
  LauncherOptions options;
  if (too_large) *too_large = false;
  try {
    std::string bytes;
    json value;
    // The order of the tests matters: only bytes that were read get parsed, and the lookups by key
    // below need an object. A list such as [] parses but still ends here with the defaults.
    if (!read_whole_file(file, bytes, kSmallFileLimit, too_large).ok() ||
        !parse_json_strictly(bytes, value) || !value.is_object()) {
      return options;
    }
    if (const auto it = value.find("hotkey"); it != value.end() && it->is_string()) {
      if (const auto chord = parse_chord(it->get_ref<const std::string&>()))
        options.hotkey = *chord;
    }
    read_flag(value, "hide_after_open", options.hide_after_open);
    read_flag(value, "close_to_tray", options.close_to_tray);
    read_flag(value, "fuzzy_pinyin", options.find.fuzzy_pinyin);
    if (const auto it = value.find("double_pinyin"); it != value.end() && it->is_string()) {
      if (const auto scheme = double_pinyin_named(it->get_ref<const std::string&>())) {
        options.find.double_pinyin = *scheme;
      }
    }
  } catch (const std::exception&) {
    // A throw can come after some fields were already set, so everything is reset rather than
    // returning a mix of file values and defaults.
    options = LauncherOptions{};
  }
  return options;
}

platform::Status write_options(const std::filesystem::path& file, const LauncherOptions& options) {
  const auto flag = [](bool on) { return on ? "true" : "false"; };
  // The text is built from options alone, so any other member the old file held is dropped. Keys
  // must match those load_options looks up, and flags stay unquoted because read_flag ignores
  // strings.
  const std::string bytes =
      "{\r\n  \"hotkey\": " + json_quote(chord_text(options.hotkey)) +
      ",\r\n  \"hide_after_open\": " + flag(options.hide_after_open) +
      ",\r\n  \"close_to_tray\": " + flag(options.close_to_tray) +
      ",\r\n  \"fuzzy_pinyin\": " + flag(options.find.fuzzy_pinyin) +
      ",\r\n  \"double_pinyin\": " + json_quote(double_pinyin_name(options.find.double_pinyin)) +
      "\r\n}";
  return platform::write_file_safely(file, bytes);
}

}  // namespace tessarin
