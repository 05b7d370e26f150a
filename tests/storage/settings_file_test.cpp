/*
 * Checks the settings file, whose one setting is whether a single click launches. Reading falls
 * back to true when there is no file, no valid JSON object or no such member; otherwise the member
 * counts by its truth value, whatever its JSON kind. Writing has two forms: write_settings, and
 * write_settings_unless_same, which leaves a file alone when its bytes already match
 * format_settings_file. Because true is the fallback, a loaded false proves that the member was
 * really read.
 */
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

class SettingsFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path file_ = folder_ / "launcher_settings.json";
};

TEST_F(SettingsFileTest, MissingFileMeansSingleClickAndWritesNothing) {
  EXPECT_TRUE(load_settings(file_).single_click_launch);
  EXPECT_FALSE(fs::exists(file_));
}

TEST_F(SettingsFileTest, MemberTakesItsTruthValue) {
  struct Case {
    std::string value;
    bool on;
  };
  // Zero in any spelling, null, and empty strings, arrays and objects count as false. Content
  // decides, not meaning: the text "false" is not empty and so is true, as is [0], and 1e-300 is
  // true because it is not quite zero.
  const std::vector<Case> cases = {
      {"false", false},     {"null", false},  {"0", false},   {"-0", false},
      {"0.0", false},       {"-0.0", false},  {"0e7", false}, {"\"\"", false},
      {"[]", false},        {"{}", false},    {"true", true}, {"\"false\"", true},
      {"\"0\"", true},      {"\" \"", true},  {"1", true},    {"-1", true},
      {"0.5", true},        {"1e-300", true}, {"[0]", true},  {"[false]", true},
      {"{\"a\": 0}", true},
  };
  for (const Case& c : cases) {
    // The false member in front would be picked up by a reader that did not go by name, and the
    // true cases would then fail.
    write_bytes(file_, "{\"other\": false, \"single_click_launch\": " + c.value + "}");
    EXPECT_EQ(load_settings(file_).single_click_launch, c.on) << c.value;
  }
}

TEST_F(SettingsFileTest, AnythingButAnObjectWithTheMemberMeansSingleClick) {
  // Most entries spell out false, so a reader more lenient than intended would return false and be
  // caught. The lone \xE9 byte is not UTF-8 and spoils the whole file, although it sits in another
  // member.
  const std::vector<std::string> contents = {
      "{}",
      "{\"Single_Click_Launch\": false}",
      "[{\"single_click_launch\": false}]",
      "false",
      "",
      "{\"single_click_launch\": false",
      "{\"single_click_launch\": false} x",
      "\xEF\xBB\xBF\xEF\xBB\xBF{\"single_click_launch\": false}",  // one byte-order mark only
      "{\"single_click_launch\": false, \"note\": \"caf\xE9\"}",
  };
  for (const std::string& content : contents) {
    write_bytes(file_, content);
    EXPECT_TRUE(load_settings(file_).single_click_launch) << content;
  }
  // The file left by the loop has to go first, as a folder cannot be created over it.
  fs::remove(file_);
  fs::create_directory(file_);
  EXPECT_TRUE(load_settings(file_).single_click_launch);
}

// Windows Notepad saves UTF-8 with a byte-order mark in front; the file means what it says.
TEST_F(SettingsFileTest, AByteOrderMarkInFrontIsReadPast) {
  write_bytes(file_, "\xEF\xBB\xBF{\"single_click_launch\": false}");
  EXPECT_FALSE(load_settings(file_).single_click_launch);
}

// What a start writes: only a file whose bytes would differ, so that a read-only file in the
// written format is no failure.
TEST_F(SettingsFileTest, TheWriteOfAStartLeavesAFileInTheWrittenFormatAlone) {
  struct Case {
    std::optional<std::string> held;  // none: no file
    bool on;
    // Whether the held bytes differ from the written format, so that a write is attempted. The
    // same value with other spacing, or behind a byte-order mark, still counts as different.
    bool written;
  };
  const std::vector<Case> cases = {
      {format_settings_file(true), true, false},
      {format_settings_file(false), false, false},
      {format_settings_file(true), false, true},
      {"{\"single_click_launch\": true}", true, true},
      {"\xEF\xBB\xBF" + format_settings_file(true), true, true},
      {std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.held.value_or("(no file)"));
    fs::remove(file_);
    if (c.held) {
      write_bytes(file_, *c.held);
      // Not writable: a write would fail.
      fs::permissions(file_, fs::perms::owner_read);
    }
    const platform::Status status = write_settings_unless_same(file_, Settings{c.on});
    // With the file read-only, an attempted write shows up as a failure. Holding the format for
    // true and asked for true gives ok, as nothing is written; asked for false it fails; with no
    // file the write succeeds.
    EXPECT_EQ(status.ok(), !c.held || !c.written) << status.reason;
    if (!c.held) EXPECT_EQ(read_bytes(file_), format_settings_file(c.on));
    if (c.held) EXPECT_EQ(read_bytes(file_), *c.held);
    if (fs::exists(file_)) {
      // Lifts the read-only state so that the same call, refused above, can now go through and
      // bring the file to the written format.
      fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
      if (c.held && c.written) {
        ASSERT_TRUE(write_settings_unless_same(file_, Settings{c.on}).ok());
        EXPECT_EQ(read_bytes(file_), format_settings_file(c.on));
      }
    }
  }
}

TEST_F(SettingsFileTest, RepeatedMemberTakesItsLastValue) {
  // The two files have the order reversed, so neither "first wins" nor "false wins" would pass
  // both: true then false gives false, false then 1 gives true.
  write_bytes(file_, "{\"single_click_launch\": true, \"single_click_launch\": false}");
  EXPECT_FALSE(load_settings(file_).single_click_launch);
  write_bytes(file_, "{\"single_click_launch\": false, \"single_click_launch\": 1}");
  EXPECT_TRUE(load_settings(file_).single_click_launch);
}

TEST_F(SettingsFileTest, WritesTheExactFormatAndReadsItBack) {
  // Going from false to true shortens the file from 36 bytes to 35, so a byte left over from the
  // longer text would show in the size.
  for (const bool on : {false, true, false}) {
    ASSERT_TRUE(write_settings(file_, Settings{on}).ok());
    EXPECT_EQ(read_bytes(file_).size(), on ? 35u : 36u);
    EXPECT_EQ(load_settings(file_).single_click_launch, on);
  }
}

TEST_F(SettingsFileTest, ReadOnlyFileIsNotReplaced) {
  const std::string old = "{\"single_click_launch\": false}";
  write_bytes(file_, old);
  // Read permission for everyone and write permission for no one. The refused write asks for true
  // while the file says false, so the final load shows which of the two is on disk.
  fs::permissions(file_, static_cast<fs::perms>(0444));
  const auto failure = write_settings(file_, Settings{true});
  ASSERT_FALSE(failure.ok());
  EXPECT_EQ(read_bytes(file_), old);
  EXPECT_FALSE(load_settings(file_).single_click_launch);
}

}  // namespace
}  // namespace tessarin
