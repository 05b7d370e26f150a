// A key chord (modifiers and one key) and its text, "Ctrl+Alt+Space", as shown and as stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

// A chord of modifiers and one key. The key is named by its Tk keysym ("space", "F12", "grave",
// "k"); an empty key means no hotkey at all.
struct HotkeyChord {
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool super = false;  // the Windows key; Mod4 on X11
  std::string key;

  bool empty() const { return key.empty(); }
  bool operator==(const HotkeyChord&) const = default;
};

// The hotkey a new user gets: Ctrl+Alt+Space. Ctrl+Space and Win+Space switch the input method or
// language, Alt+Space opens Windows' window menu and is often held by another launcher; Ctrl+Alt+
// Space is free on Windows and on the usual Linux desktops and input methods.
HotkeyChord default_hotkey();

// "Ctrl+Alt+Space", "Win+Shift+F12", "Alt+`": the modifiers in the order Ctrl, Alt, Shift, Win,
// then the key (a letter in upper case, Space, a punctuation key as its character, any other key
// by its keysym). The empty chord gives "".
std::string chord_text(const HotkeyChord& chord);

// Reads chord_text's form back (modifier names in any case; "Super" stands for Win too). "" is
// the empty chord. Nothing for anything else: an unknown modifier, a repeated one, a chord
// without a key, a key alone or with Shift alone (a hotkey without Ctrl, Alt or Win would take a
// key from every program, as chord_from_key_press refuses it too), a key that is itself a
// modifier, a key that is not a plain keysym.
std::optional<HotkeyChord> parse_chord(std::string_view text);

// The chord that a key press makes: the keysym Tk reports (%K) and Tk's modifier state (%s).
// Nothing when the press is a modifier key itself (the user is still building the chord) or
// carries no modifier. Tk's state bits: Shift 1, Control 4, Mod1 (Alt) 8, Mod4 (Super) 64.
std::optional<HotkeyChord> chord_from_key_press(std::string_view keysym, unsigned state);

}  // namespace tessarin
