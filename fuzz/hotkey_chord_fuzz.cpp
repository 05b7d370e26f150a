// Parses arbitrary text as a key chord, and makes a chord of a key press from it: every chord
// either way has Ctrl, Alt or Win and a key, a parsed chord's text reads back as the same chord,
// and a chord the 设置 dialog records is one the options file accepts.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "model/hotkey_chord.h"

using namespace tessarin;

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  if (const std::optional<HotkeyChord> parsed = parse_chord(text)) {
    fuzz::check(!parsed->empty() || text.empty(), "a text that is not empty gave no key");
    fuzz::check(parsed->empty() || parsed->control || parsed->alt || parsed->super,
                "a parsed chord without Ctrl, Alt or Win");
    fuzz::check(parse_chord(chord_text(*parsed)) == parsed, "a chord's text reads as another");
  }
  // The first byte as Tk's modifier state, the rest as the keysym of the press.
  if (!text.empty()) {
    const unsigned state = static_cast<unsigned char>(text[0]);
    if (const std::optional<HotkeyChord> pressed = chord_from_key_press(text.substr(1), state)) {
      fuzz::check(!pressed->empty(), "a key press gave the empty chord");
      fuzz::check(pressed->control || pressed->alt || pressed->super,
                  "a recorded chord without Ctrl, Alt or Win");
      // The file reader takes what the dialog records. Shown keys are read in any case, so a
      // keysym that no key has ("spAce") may come back in another case.
      const std::optional<HotkeyChord> stored = parse_chord(chord_text(*pressed));
      fuzz::check(stored.has_value(), "the options file refuses a recorded chord");
      fuzz::check(stored->control == pressed->control && stored->alt == pressed->alt &&
                      stored->shift == pressed->shift && stored->super == pressed->super &&
                      same_ignoring_case(stored->key, pressed->key),
                  "a recorded chord reads back as another");
    }
  }
  return 0;
}
