/*
 * Pins down how a hotkey chord, four modifier flags and a key name, is written as text, read back
 * and built from a Tk key press. The tests share one chord value: key presses and parsed text both
 * produce it, and chord_text turns it into what the user sees. Parsing and key presses give
 * std::nullopt for what cannot serve as a hotkey. Each test walks a table, so a new rule usually
 * needs just a new row.
 */
#include "model/hotkey_chord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarin {
namespace {

// The flags follow the field order of HotkeyChord, which the brace initialisation below relies on.
HotkeyChord chord(bool control, bool alt, bool shift, bool super, std::string key) {
  return HotkeyChord{control, alt, shift, super, std::move(key)};
}

TEST(HotkeyChordTest, TextAndParseAgree) {
  struct Case {
    HotkeyChord chord;
    std::string text;
  };
  // Each row must hold in both directions. A single letter is stored in lower case but shown in
  // upper case, so "k" gives "Ctrl+K" and parses back to "k".
  const std::vector<Case> cases = {
      {default_hotkey(), "Ctrl+Alt+Space"},
      {chord(false, true, false, false, "grave"), "Alt+`"},
      {chord(true, true, true, true, "F12"), "Ctrl+Alt+Shift+Win+F12"},
      {chord(true, false, false, false, "k"), "Ctrl+K"},
      {chord(false, false, false, true, "Return"), "Win+Return"},
      {chord(true, false, true, false, "plus"), "Ctrl+Shift+Plus"},
      {chord(true, false, false, false, "backslash"), "Ctrl+\\"},
      {chord(false, true, false, false, "7"), "Alt+7"},
      {HotkeyChord{}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chord_text(c.chord), c.text);
    // An empty optional equals no chord, so the last row demands that empty text parse to an empty
    // chord rather than be refused.
    EXPECT_EQ(parse_chord(c.text), c.chord) << c.text;
  }
}

TEST(HotkeyChordTest, ParseAcceptsOtherSpellings) {
  EXPECT_EQ(parse_chord("control+alt+space"), default_hotkey());
  EXPECT_EQ(parse_chord("ALT+CTRL+SPACE"), default_hotkey());
  EXPECT_EQ(parse_chord("Super+k"), chord(false, false, false, true, "k"));
  EXPECT_EQ(parse_chord("Shift+Win+k"), chord(false, false, true, true, "k"));
}

TEST(HotkeyChordTest, ParseRefusesWhatIsNoChord) {
  // A plus sign only separates parts, so "Ctrl++" has an empty key; that key is written "Plus".
  for (const char* text : {"Space", "K", "Ctrl+", "+Space", "Ctrl++", "Ctrl+Ctrl+K", "Hyper+K",
                           "Ctrl+Alt_L", "Ctrl+Shift_R", "Ctrl+K K", "Ctrl+键", "Ctrl+Alt+Space ",
                           // Shift is no modifier of its own here, as in a recorded chord.
                           "Shift+A", "shift+F12", "Shift+Space"}) {
    EXPECT_EQ(parse_chord(text), std::nullopt) << text;
  }
}

TEST(HotkeyChordTest, KeyPressMakesAChordOnlyWithAModifierAndARealKey) {
  struct Case {
    const char* keysym;
    unsigned state;
    std::optional<HotkeyChord> chord;
  };
  // In these state masks 1 is Shift, 4 Control, 8 Alt and 64 Super. So "K" with 4 | 1 gives
  // Ctrl+Shift and the key in lower case.
  const std::vector<Case> cases = {
      {"space", 4 | 8, default_hotkey()},
      // NumLock (Mod2, 16) and CapsLock (2) are no part of the chord.
      {"space", 4 | 8 | 16 | 2, default_hotkey()},
      {"K", 4 | 1, chord(true, false, true, false, "k")},
      {"F5", 64, chord(false, false, false, true, "F5")},
      {"Control_L", 4, std::nullopt},  // still pressing modifiers
      {"Alt_R", 4 | 8, std::nullopt},
      {"k", 0, std::nullopt},  // a plain key would be taken from every program
      {"k", 1, std::nullopt},  // Shift alone too
      {"F12", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chord_from_key_press(c.keysym, c.state), c.chord) << c.keysym << " " << c.state;
  }
}

// Tk on Windows reports Alt as 0x20000 and NumLock as 8, and has no bit for the Windows key,
// whose presses the dialog follows itself.
TEST(HotkeyChordTest, KeyPressOnWindowsReadsTheModifiersAsTkThereReportsThem) {
  constexpr unsigned kAlt = 0x20000;
  constexpr unsigned kNumLock = 8;
  struct Case {
    const char* keysym;
    unsigned state;
    bool win_held;
    std::optional<HotkeyChord> chord;
  };
  // The same bit changes meaning with the table passed in: 4 | 8 is Ctrl+Alt above, but here it
  // leaves only Ctrl.
  const std::vector<Case> cases = {
      {"k", 4 | kAlt, false, chord(true, true, false, false, "k")},
      {"q", kAlt, false, chord(false, true, false, false, "q")},
      {"space", 4 | kAlt, false, default_hotkey()},
      {"space", 4 | kAlt | kNumLock, false, default_hotkey()},  // NumLock is not Alt
      {"k", 4 | kNumLock, false, chord(true, false, false, false, "k")},
      {"k", kNumLock, false, std::nullopt},
      {"F9", 0, true, chord(false, false, false, true, "F9")},
      {"K", 1, true, chord(false, false, true, true, "k")},
      {"k", 64, false, std::nullopt},  // X11's Super bit means nothing here
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chord_from_key_press(c.keysym, c.state, kWindowsModifierBits, c.win_held), c.chord)
        << c.keysym << " " << c.state << " " << c.win_held;
  }
}

TEST(HotkeyChordTest, TheInputMethodSwitchesAreNamed) {
  for (const char* text : {"Ctrl+Space", "Win+Space"}) {
    EXPECT_TRUE(switches_input_method(*parse_chord(text))) << text;
  }
  // Built directly because parse_chord refuses Shift+Space, and dereferencing its empty result
  // would be undefined.
  EXPECT_TRUE(switches_input_method(chord(false, false, true, false, "space")));
  // The modifiers must match exactly: Ctrl+Space switches, yet adding Shift or Alt to it does not.
  for (const char* text : {"Ctrl+Alt+Space", "Alt+Space", "Ctrl+Shift+Space", "Win+Shift+Space",
                           "Ctrl+K", "Win+S", "Ctrl+Shift+K"}) {
    EXPECT_FALSE(switches_input_method(*parse_chord(text))) << text;
  }
}

}  // namespace
}  // namespace tessarin
