// Tk keysym names to virtual-key codes: fixed codes for the keys every layout has in the same
// place, the layout's own answer (VkKeyScanW) for the characters of the punctuation keys.
#include "platform/desktop/hotkey_keys_windows.h"

#include <string_view>

namespace tessarin::platform {
namespace {

struct NamedKey {
  std::string_view keysym;
  UINT code;
};

// Keys whose code does not depend on the layout.
constexpr NamedKey kNamedKeys[] = {
    {"space", VK_SPACE},
    {"Return", VK_RETURN},
    {"Tab", VK_TAB},
    {"Escape", VK_ESCAPE},
    {"BackSpace", VK_BACK},
    {"Delete", VK_DELETE},
    {"Insert", VK_INSERT},
    {"Home", VK_HOME},
    {"End", VK_END},
    {"Prior", VK_PRIOR},
    {"Next", VK_NEXT},
    {"Page_Up", VK_PRIOR},
    {"Page_Down", VK_NEXT},
    {"Left", VK_LEFT},
    {"Right", VK_RIGHT},
    {"Up", VK_UP},
    {"Down", VK_DOWN},
    {"Pause", VK_PAUSE},
    {"Print", VK_SNAPSHOT},
    {"Scroll_Lock", VK_SCROLL},
    {"KP_Add", VK_ADD},
    {"KP_Subtract", VK_SUBTRACT},
    {"KP_Multiply", VK_MULTIPLY},
    {"KP_Divide", VK_DIVIDE},
    {"KP_Decimal", VK_DECIMAL},
    {"KP_Enter", VK_RETURN},
};

// Punctuation keysyms and the character their key types.
struct PunctuationKey {
  std::string_view keysym;
  wchar_t character;
};

constexpr PunctuationKey kPunctuationKeys[] = {
    {"grave", L'`'},        {"minus", L'-'},      {"equal", L'='},     {"bracketleft", L'['},
    {"bracketright", L']'}, {"backslash", L'\\'}, {"semicolon", L';'}, {"apostrophe", L'\''},
    {"comma", L','},        {"period", L'.'},     {"slash", L'/'},     {"plus", L'+'},
};

// "F1" to "F24", "KP_0" to "KP_9": the number after the prefix, or -1.
int number_after(std::string_view keysym, std::string_view prefix) {
  if (keysym.size() <= prefix.size() || keysym.substr(0, prefix.size()) != prefix) return -1;
  const std::string_view digits = keysym.substr(prefix.size());
  if (digits.size() > 2 || (digits.size() == 2 && digits[0] == '0')) return -1;
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return -1;
    number = number * 10 + (digit - '0');
  }
  return number;
}

// The key that types character on the current layout, without the shift state it needs.
std::optional<UINT> key_of_character(wchar_t character) {
  const SHORT scan = VkKeyScanW(character);
  if (scan == -1 || LOBYTE(scan) == 0xFF) return std::nullopt;
  return LOBYTE(scan);
}

}  // namespace

std::optional<UINT> virtual_key_of(const std::string& keysym) {
  if (keysym.size() == 1) {
    const char c = keysym[0];
    if (c >= 'a' && c <= 'z') return static_cast<UINT>('A' + (c - 'a'));
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<UINT>(c);
    if (c > ' ' && c < 0x7F) return key_of_character(static_cast<wchar_t>(c));
    return std::nullopt;
  }
  if (const int n = number_after(keysym, "F"); n >= 1 && n <= 24) {
    return static_cast<UINT>(VK_F1 + n - 1);
  }
  if (const int n = number_after(keysym, "KP_"); n >= 0 && n <= 9) {
    return static_cast<UINT>(VK_NUMPAD0 + n);
  }
  for (const NamedKey& key : kNamedKeys) {
    if (key.keysym == keysym) return key.code;
  }
  for (const PunctuationKey& key : kPunctuationKeys) {
    if (key.keysym == keysym) return key_of_character(key.character);
  }
  return std::nullopt;
}

UINT hotkey_modifiers_of(const HotkeyChord& chord) {
  UINT modifiers = MOD_NOREPEAT;
  if (chord.control) modifiers |= MOD_CONTROL;
  if (chord.alt) modifiers |= MOD_ALT;
  if (chord.shift) modifiers |= MOD_SHIFT;
  if (chord.super) modifiers |= MOD_WIN;
  return modifiers;
}

}  // namespace tessarin::platform
