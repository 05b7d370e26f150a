/*
 * Checks how launcher options are read from a JSON file and written to it. The tests put bytes at
 * the fixture's path, by hand or through write_options, then call load_options and compare the
 * result, hotkeys mostly by their chord_text form. Text that does not parse as one JSON object
 * gives the defaults throughout, while a single bad value costs just that option. The defaults are
 * Ctrl+Alt+Space, hiding after an open, no closing to the tray and FindOptions{}.
 */
#include "storage/options_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

class OptionsFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Must stay below folder_: members are initialised in declaration order, and this path is built
  // from the folder. GoogleTest makes a new fixture for each test, so nothing exists here until
  // the test writes it.
  fs::path file_ = folder_ / kOptionsFileName;
};

TEST_F(OptionsFileTest, MissingFileGivesTheDefaultsAndWritesNothing) {
  const LauncherOptions options = load_options(file_);
  EXPECT_EQ(chord_text(options.hotkey), "Ctrl+Alt+Space");
  EXPECT_TRUE(options.hide_after_open);
  EXPECT_FALSE(options.close_to_tray);
  EXPECT_EQ(options.find, FindOptions{});  // full pinyin only
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(OptionsFileTest, RoundTripKeepsEveryOption) {
  // The last entry has to stay last, because the byte comparison after the loop reads the file it
  // leaves behind.
  const std::vector<LauncherOptions> cases = {
      {},
      {HotkeyChord{}, false, true},  // no hotkey at all
      {*parse_chord("Win+Shift+`"), true, true},
      {*parse_chord("Alt+F1"), true, false, {true, DoublePinyin::xiaohe}},
      {*parse_chord("Alt+F2"), true, false, {false, DoublePinyin::ziranma}},
      {*parse_chord("Alt+F3"), true, false, {true, DoublePinyin::microsoft}},
      {*parse_chord("Ctrl+Alt+\\"),
       false,
       false,
       {true, DoublePinyin::off}},  // a key that JSON escapes
  };
  for (const LauncherOptions& options : cases) {
    // Stops the test on failure, since the load below would otherwise compare against the file of
    // the case before.
    ASSERT_TRUE(write_options(file_, options).ok());
    EXPECT_EQ(load_options(file_), options) << read_bytes(file_);
  }
  // Pins the layout: CRLF line ends, two-space indent, this member order and no line end after the
  // brace. The one backslash of the chord is two in the file and four in this literal.
  EXPECT_EQ(read_bytes(file_),
            "{\r\n  \"hotkey\": \"Ctrl+Alt+\\\\\",\r\n  \"hide_after_open\": false,\r\n"
            "  \"close_to_tray\": false,\r\n  \"fuzzy_pinyin\": true,\r\n"
            "  \"double_pinyin\": \"off\"\r\n}");
}

// Files written before the find options, and find options of other kinds or names.
TEST_F(OptionsFileTest, FindOptionsDefaultWhereMissingOrDamaged) {
  struct Case {
    std::string bytes;
    FindOptions find;
    bool hide_after_open;
  };
  // Values are matched strictly. The number 1 is not taken as true, so fuzzy_pinyin stays false
  // while xiaohe beside it is kept; "Xiaohe" fails on its capital and gives off, yet fuzzy_pinyin
  // stays true.
  const std::vector<Case> cases = {
      {"{\"hotkey\": \"Alt+K\", \"hide_after_open\": false, \"close_to_tray\": false}", {}, false},
      {"{\"fuzzy_pinyin\": true}", {true, DoublePinyin::off}, true},
      {"{\"double_pinyin\": \"microsoft\"}", {false, DoublePinyin::microsoft}, true},
      {"{\"fuzzy_pinyin\": 1, \"double_pinyin\": \"xiaohe\"}", {false, DoublePinyin::xiaohe}, true},
      {"{\"fuzzy_pinyin\": true, \"double_pinyin\": \"Xiaohe\"}", {true, DoublePinyin::off}, true},
      {"{\"double_pinyin\": \"sogou\", \"hide_after_open\": false}", {}, false},
      {"{\"double_pinyin\": 2}", {}, true},
      {"{\"double_pinyin\": null, \"fuzzy_pinyin\": \"true\"}", {}, true},
  };
  for (const Case& c : cases) {
    write_bytes(file_, c.bytes);
    const LauncherOptions options = load_options(file_);
    EXPECT_EQ(options.find, c.find) << c.bytes;
    EXPECT_EQ(options.hide_after_open, c.hide_after_open) << c.bytes;
  }
}

TEST_F(OptionsFileTest, DamagedContentGivesDefaultsWhereItIsDamaged) {
  struct Case {
    std::string bytes;
    // The chord as chord_text spells it, which can differ from the file: "Win+Shift+a" is expected
    // back as "Shift+Win+A".
    std::string hotkey;
    bool hide_after_open;
    bool close_to_tray;
  };
  // One byte-order mark is skipped, but a second makes the text invalid, so close_to_tray falls
  // back to false. Text after the first value, as in "{} {}", also rejects the whole file. A 0 for
  // hide_after_open is a wrong kind, not false, and leaves the default true.
  const std::vector<Case> cases = {
      {"", "Ctrl+Alt+Space", true, false},
      {"{\"hotkey\": \"Alt+K\",", "Ctrl+Alt+Space", true, false},               // cut short
      {"\xEF\xBB\xBF{\"close_to_tray\": true}", "Ctrl+Alt+Space", true, true},  // as Notepad saves
      {"\xEF\xBB\xBF\xEF\xBB\xBF{\"close_to_tray\": true}", "Ctrl+Alt+Space", true, false},
      {"{\"hotkey\": \"Alt+\xFF\"}", "Ctrl+Alt+Space", true, false},  // not UTF-8
      {"[\"Alt+K\"]", "Ctrl+Alt+Space", true, false},
      {"null", "Ctrl+Alt+Space", true, false},
      {"{} {}", "Ctrl+Alt+Space", true, false},
      // One damaged value gives its own default and keeps the others.
      {"{\"hotkey\": \"Banana\", \"close_to_tray\": true}", "Ctrl+Alt+Space", true, true},
      {"{\"hotkey\": 5, \"hide_after_open\": false}", "Ctrl+Alt+Space", false, false},
      {"{\"hotkey\": \"Alt+K\", \"hide_after_open\": 0, \"close_to_tray\": \"yes\"}", "Alt+K", true,
       false},
      {"{\"hotkey\": \"\", \"unknown\": [1, 2]}", "", true, false},
      // A chord without Ctrl, Alt or Win is refused as the 设置 dialog refuses it.
      {"{\"hotkey\": \"Shift+a\", \"close_to_tray\": true}", "Ctrl+Alt+Space", true, true},
      {"{\"hotkey\": \"Shift+F12\"}", "Ctrl+Alt+Space", true, false},
      {"{\"hotkey\": \"F12\"}", "Ctrl+Alt+Space", true, false},
      {"{\"hotkey\": \"Win+Shift+a\"}", "Shift+Win+A", true, false},
  };
  for (const Case& c : cases) {
    write_bytes(file_, c.bytes);
    const LauncherOptions options = load_options(file_);
    EXPECT_EQ(chord_text(options.hotkey), c.hotkey) << c.bytes;
    EXPECT_EQ(options.hide_after_open, c.hide_after_open) << c.bytes;
    EXPECT_EQ(options.close_to_tray, c.close_to_tray) << c.bytes;
  }
}

TEST_F(OptionsFileTest, AFolderInItsPlaceGivesTheDefaults) {
  // The path exists but cannot be read as a file, which has to end in defaults like a missing one.
  fs::create_directory(file_);
  EXPECT_EQ(load_options(file_), LauncherOptions{});
}

}  // namespace
}  // namespace tessarin
