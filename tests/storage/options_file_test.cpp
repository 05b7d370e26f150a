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
  fs::path file_ = folder_ / kOptionsFileName;
};

TEST_F(OptionsFileTest, MissingFileGivesTheDefaultsAndWritesNothing) {
  const LauncherOptions options = load_options(file_);
  EXPECT_EQ(chord_text(options.hotkey), "Ctrl+Alt+Space");
  EXPECT_TRUE(options.hide_after_open);
  EXPECT_FALSE(options.close_to_tray);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(OptionsFileTest, RoundTripKeepsEveryOption) {
  const std::vector<LauncherOptions> cases = {
      {},
      {HotkeyChord{}, false, true},  // no hotkey at all
      {*parse_chord("Win+Shift+`"), true, true},
      {*parse_chord("Ctrl+Alt+\\"), false, false},  // a key that JSON escapes
  };
  for (const LauncherOptions& options : cases) {
    ASSERT_TRUE(write_options(file_, options).ok());
    EXPECT_EQ(load_options(file_), options) << read_bytes(file_);
  }
  EXPECT_EQ(read_bytes(file_),
            "{\r\n  \"hotkey\": \"Ctrl+Alt+\\\\\",\r\n  \"hide_after_open\": false,\r\n"
            "  \"close_to_tray\": false\r\n}");
}

TEST_F(OptionsFileTest, DamagedContentGivesDefaultsWhereItIsDamaged) {
  struct Case {
    std::string bytes;
    std::string hotkey;
    bool hide_after_open;
    bool close_to_tray;
  };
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
  fs::create_directory(file_);
  EXPECT_EQ(load_options(file_), LauncherOptions{});
}

}  // namespace
}  // namespace tessarin
