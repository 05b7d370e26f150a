// The text of a key chord: shown in the settings and kept in the options file.
#include "model/hotkey_chord.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace tessarin {

namespace {

// Keys shown otherwise than by their keysym.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kShownKeys = {{
    {"space", "Space"},
    {"grave", "`"},
    {"minus", "-"},
    {"equal", "="},
    {"comma", ","},
    {"period", "."},
    {"slash", "/"},
    {"backslash", "\\"},
    {"semicolon", ";"},
    {"apostrophe", "'"},
    {"bracketleft", "["},
    {"bracketright", "]"},
    {"plus", "Plus"},
}};

// Shared by keysym_of and chord_from_key_press, so that typed text and a key press refuse the same
// keys. The lock keys count as modifiers here too.
bool is_modifier_keysym(std::string_view keysym) {
  constexpr std::array<std::string_view, 14> kModifiers = {
      "Control_L", "Control_R", "Alt_L",  "Alt_R",   "Shift_L", "Shift_R", "Super_L",
      "Super_R",   "Meta_L",    "Meta_R", "Hyper_L", "Hyper_R", "Win_L",   "Win_R"};
  return std::find(kModifiers.begin(), kModifiers.end(), keysym) != kModifiers.end() ||
         keysym == "ISO_Level3_Shift" || keysym == "Caps_Lock" || keysym == "Num_Lock";
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has, which
  // would run past a shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values, which a plain char can hold for
           // non-ASCII bytes, hence the cast.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A keysym is letters, digits and underscores.
bool plain_keysym(std::string_view keysym) {
  return !keysym.empty() && std::all_of(keysym.begin(), keysym.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  });
}

// The reverse of keysym_of: "grave" gives "`", "k" gives "K", and a name such as "F12" passes
// unchanged.
std::string shown_key(const std::string& keysym) {
  for (const auto& [name, shown] : kShownKeys) {
    if (keysym == name) return std::string(shown);
  }
  if (keysym.size() == 1 && std::islower(static_cast<unsigned char>(keysym[0]))) {
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(keysym[0]))));
  }
  return keysym;
}

// The keysym of a shown key; nothing when it names none.
std::optional<std::string> keysym_of(std::string_view shown) {
  // The table comes first, since shown forms such as "-" or "`" would fail the plain_keysym test
  // below.
  for (const auto& [name, text] : kShownKeys) {
    if (equal_ignoring_case(shown, text)) return std::string(name);
  }
  // A single letter is stored in lower case, so "K" and "k" name the same key; longer keysyms keep
  // the case they were written in.
  if (shown.size() == 1 && std::isalpha(static_cast<unsigned char>(shown[0]))) {
    return std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(shown[0]))));
  }
  if (!plain_keysym(shown) || is_modifier_keysym(shown)) return std::nullopt;
  return std::string(shown);
}

}  // namespace

HotkeyChord default_hotkey() {
  return HotkeyChord{.control = true, .alt = true, .shift = false, .super = false, .key = "space"};
}

std::string chord_text(const HotkeyChord& chord) {
  if (chord.empty()) return {};
  std::string text;
  if (chord.control) text += "Ctrl+";
  if (chord.alt) text += "Alt+";
  if (chord.shift) text += "Shift+";
  if (chord.super) text += "Win+";
  return text + shown_key(chord.key);
}

std::optional<HotkeyChord> parse_chord(std::string_view text) {
  if (text.empty()) return HotkeyChord{};
  // The key is after the last "+"; a key "+" itself is written "Plus".
  const std::size_t last = text.rfind('+');
  if (last == std::string_view::npos) return std::nullopt;
  HotkeyChord chord;
  std::string_view modifiers = text.substr(0, last);
  while (true) {
    const std::size_t plus = modifiers.find('+');
    const std::string_view name = modifiers.substr(0, plus);
    bool* flag = nullptr;
    if (equal_ignoring_case(name, "Ctrl") || equal_ignoring_case(name, "Control")) {
      flag = &chord.control;
    } else if (equal_ignoring_case(name, "Alt")) {
      flag = &chord.alt;
    } else if (equal_ignoring_case(name, "Shift")) {
      flag = &chord.shift;
    } else if (equal_ignoring_case(name, "Win") || equal_ignoring_case(name, "Super")) {
      flag = &chord.super;
    }
    if (flag == nullptr || *flag) return std::nullopt;
    *flag = true;
    if (plus == std::string_view::npos) break;
    modifiers.remove_prefix(plus + 1);
  }
  // The same rule as a recorded chord's: Shift alone would take a capital letter from every
  // program.
  if (!chord.control && !chord.alt && !chord.super) return std::nullopt;
  const auto key = keysym_of(text.substr(last + 1));
  if (!key) return std::nullopt;
  chord.key = *key;
  return chord;
}

std::optional<HotkeyChord> chord_from_key_press(std::string_view keysym, unsigned state,
                                                const ModifierBits& bits, bool super_held) {
  if (is_modifier_keysym(keysym) || !plain_keysym(keysym)) return std::nullopt;
  const auto held = [state](unsigned bit) { return bit != 0 && (state & bit) != 0; };
  HotkeyChord chord{.control = held(bits.control),
                    .alt = held(bits.alt),
                    .shift = held(bits.shift),
                    .super = held(bits.super) || super_held,
                    .key = {}};
  if (!chord.control && !chord.alt && !chord.super) return std::nullopt;
  // Shift turns a letter's keysym into the capital one; the chord names the key.
  std::string key(keysym);
  if (key.size() == 1 && std::isupper(static_cast<unsigned char>(key[0]))) {
    key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
  }
  chord.key = key;
  return chord;
}

bool switches_input_method(const HotkeyChord& chord) {
  // Ctrl+Shift is never a chord (its key would be a modifier) and parse_chord refuses
  // Shift+Space; Space with one of Ctrl, Win or Shift alone is what remains.
  const int modifiers = int{chord.control} + int{chord.alt} + int{chord.shift} + int{chord.super};
  return chord.key == "space" && modifiers == 1 && !chord.alt;
}

}  // namespace tessarin
