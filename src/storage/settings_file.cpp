// The settings file: its lenient reading and its exact writing.
#include "storage/settings_file.h"

#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "storage/json.h"

namespace tessarin {

namespace {

using nlohmann::json;
using platform::kSmallFileLimit;
using platform::read_whole_file;
using platform::Status;
using platform::write_file_safely;

// Off for false, null, zero, "", [] and {}; on for every other value.
bool truth_value(const json& value) {
  // get<bool>() throws on anything but a boolean, and load_settings would turn that throw into its
  // default, on. Testing each type by itself lets 0 or "" read as off.
  switch (value.type()) {
    case json::value_t::null:
      return false;
    case json::value_t::boolean:
      return value.get<bool>();
    case json::value_t::number_integer:
      return value.get<std::int64_t>() != 0;
    case json::value_t::number_unsigned:
      return value.get<std::uint64_t>() != 0;
    case json::value_t::number_float:
      return value.get<double>() != 0.0;
    case json::value_t::string:
      // Only the length counts, so the strings "false" and "0" both mean on.
      return !value.get_ref<const std::string&>().empty();
    case json::value_t::array:
    case json::value_t::object:
      return !value.empty();
    default:
      return true;
  }
}

}  // namespace

// The bytes use CRLF and end at the brace with no final newline. write_settings_unless_same
// compares against them, so changing the layout here makes files in the old layout count as
// different.
std::string format_settings_file(bool single_click_launch) {
  return std::string("{\r\n  \"single_click_launch\": ") +
         (single_click_launch ? "true" : "false") + "\r\n}";
}

Settings load_settings(const std::filesystem::path& file, bool* too_large) {
  Settings settings;
  // Cleared before anything can fail, so a caller never sees a value left from an earlier call.
  if (too_large) *too_large = false;
  try {
    // A missing or unreadable file, like one that is not a JSON object, leaves the mode on.
    std::string bytes;
    if (!read_whole_file(file, bytes, kSmallFileLimit, too_large).ok()) return settings;
    json value;
    if (!parse_json_strictly(bytes, value) || !value.is_object()) return settings;
    const auto it = value.find("single_click_launch");
    // A missing key keeps the default, on, while a key that is present with null turns the mode
    // off.
    if (it != value.end()) settings.single_click_launch = truth_value(*it);
  } catch (const std::exception&) {
    settings = Settings{};
  }
  return settings;
}

platform::Status write_settings(const std::filesystem::path& file, const Settings& settings,
                                const platform::WriteFaults& faults) {
  return platform::write_file_safely(file, format_settings_file(settings.single_click_launch),
                                     faults);
}

platform::Status write_settings_unless_same(const std::filesystem::path& file,
                                            const Settings& settings) {
  const std::string bytes = format_settings_file(settings.single_click_launch);
  std::string held;
  // A failed read, such as when no file exists yet, counts as different and leads to the write.
  // The comparison is of bytes, not meaning: a file with the same value but LF line ends is
  // rewritten.
  if (read_whole_file(file, held).ok() && held == bytes) return Status::success();
  return write_file_safely(file, bytes);
}

}  // namespace tessarin
