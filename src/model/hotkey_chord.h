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

// Which bits of Tk's modifier state (%s) stand for which modifier key; Tk reports them
// differently on each system. A bit of 0: the state does not carry that modifier.
struct ModifierBits {
  unsigned shift = 0;
  unsigned control = 0;
  unsigned alt = 0;
  unsigned super = 0;
};
// X11: Shift 1, Control 4, Mod1 (Alt) 8, Mod4 (Super) 64.
inline constexpr ModifierBits kX11ModifierBits{.shift = 1, .control = 4, .alt = 8, .super = 64};
// Tk on Windows: Alt is its own bit 0x20000 (8, Mod1, is NumLock there), and no bit stands for
// the Windows key, whose presses the caller follows itself.
inline constexpr ModifierBits kWindowsModifierBits{
    .shift = 1, .control = 4, .alt = 0x20000, .super = 0};

// The chord that a key press makes: the keysym Tk reports (%K), Tk's modifier state (%s) read
// with `bits`, and whether the caller saw the Windows key held down (for a system whose state
// does not say). Nothing when the press is a modifier key itself (the user is still building the
// chord) or carries no modifier.
std::optional<HotkeyChord> chord_from_key_press(std::string_view keysym, unsigned state,
                                                const ModifierBits& bits = kX11ModifierBits,
                                                bool super_held = false);

// Whether a chord is one that switches the input method or the keyboard layout on the usual
// desktops (Ctrl+Space, Win+Space, Shift+Space; Ctrl+Shift is never a chord, its key being a
// modifier): held as the hotkey, it would take that switch from every program.
bool switches_input_method(const HotkeyChord& chord);

}  // namespace tessarin
