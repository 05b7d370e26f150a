// Reads arbitrary bytes as the options file: the hotkey read obeys the 设置 dialog's rule, a
// file over the size limit gives the defaults, and the options read, once written, read back
// equal. Writes the scratch file.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "storage/json.h"
#include "storage/options_file.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch(kOptionsFileName);
  const std::string bytes = scratch.write_sized(data, size, platform::kSmallFileLimit);
  bool too_large = false;
  const LauncherOptions read = load_options(scratch.path(), &too_large);
  fuzz::check_limit(bytes, platform::kSmallFileLimit, too_large);

  nlohmann::json value;
  if (too_large || !parse_json_strictly(bytes, value) || !value.is_object()) {
    fuzz::check(read == LauncherOptions{}, "a file that is no object gave other than defaults");
  }
  const HotkeyChord& hotkey = read.hotkey;
  fuzz::check(hotkey.empty() || hotkey.control || hotkey.alt || hotkey.super,
              "a hotkey without Ctrl, Alt or Win");
  fuzz::check(parse_chord(chord_text(hotkey)) == hotkey, "the hotkey's text reads as another");

  fuzz::check(write_options(scratch.path(), read).ok(), "writing the options failed");
  fuzz::check(load_options(scratch.path()) == read, "the written options read back different");
  return 0;
}
