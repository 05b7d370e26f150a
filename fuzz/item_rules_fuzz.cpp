// The item rules on arbitrary UTF-8 text. The first byte picks the item type; the rest is the
// path (ill-formed sequences replaced, as every text reaching the rules is UTF-8).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/item_rules.h"
#include "model/text.h"

using namespace tessarin;

// Turns one input into an item type and a path, then holds the item rules to properties that must
// be true of whatever text arrives. Detection, name guessing, trimming and address completion are
// checked first. The guessed name, the picked type and the untrimmed path then form one item,
// whose row text and duplicate matching are checked under both path rules.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Without a first byte, size - 1 would wrap around and data[0] would be read out of bounds.
  if (size == 0) return 0;
  static constexpr std::array<std::string_view, 5> kTypes = {kTypeFile, kTypeUrl, kTypeUrlFile,
                                                             "URL", ""};
  const std::string path = make_valid_utf8(fuzz::as_text(data + 1, size - 1));
  const std::string detected = detect_item_type(path);
  fuzz::check(detected == kTypeFile || detected == kTypeUrl || detected == kTypeUrlFile,
              "an unknown detected type");
  // Bytes 0 to 4 pick from the table whatever the path looks like, so 3 gives "URL" even for a
  // file path; from 5 up the detected type is used. The view may point into detected, which must
  // outlive it.
  const std::string_view type = data[0] < kTypes.size() ? kTypes[data[0]] : detected;

  const std::string name = guess_name(type, path);
  if (!path.empty()) fuzz::check(!name.empty(), "an empty name guessed for a path");
  fuzz::check(is_valid_utf8(name), "a guessed name is not UTF-8");

  const std::string trimmed = trim(path);
  fuzz::check(trim(trimmed) == trimmed, "trim is not idempotent");
  fuzz::check(trimmed.empty() || !is_trim_space(static_cast<unsigned char>(trimmed.front())),
              "trim left a blank in front");
  fuzz::check(is_valid_utf8(to_lower(path)), "lower-casing gave invalid UTF-8");

  if (!trimmed.empty()) {
    if (const std::optional<std::string> url = complete_url(trimmed)) {
      fuzz::check(detect_item_type(*url) == kTypeUrl, "a completed address is no web address");
      // Compares optionals, so a refusal the second time fails as well.
      fuzz::check(complete_url(*url) == url, "completing twice changes the address");
      fuzz::check(url->ends_with(trimmed), "completing lost the typed text");
    }
  }

  const LaunchItem item{name, std::string(type), path};
  const std::string display = make_display_text(item);
  const std::string row_start = std::string(get_type_marker(type)) + " ";
  fuzz::check(display.starts_with(row_start), "the row text does not start with marker, blank");
  fuzz::check(display.find_first_of("\r\n\t") == std::string::npos,
              "the row text holds a line break or a tab");
  // Such a name cannot appear unchanged in the row, since the check above bars these characters
  // there.
  if (name.find_first_of("\r\n\t") == std::string::npos) {
    fuzz::check(display == row_start + name, "the row text is not marker, blank, name");
  }
  fuzz::check(!is_valid_utf8(name) || is_valid_utf8(display), "the row text is not UTF-8");
  for (const FilePathRule rule : {FilePathRule::exact, FilePathRule::windows}) {
    fuzz::check(exists_duplicate(std::span(&item, 1), item, rule),
                "an item is no duplicate of itself");
    // A file path (not a web address) in the system's own form names the same file.
    const LaunchItem native{name, item.type, native_path(path, rule)};
    // The exemption goes by the picked type, not by what the path looks like.
    fuzz::check(item.type == kTypeUrl || exists_duplicate(std::span(&item, 1), native, rule),
                "a file path is no duplicate of its system's form");
  }
  return 0;
}
