// The size limits of the three files: a file larger than its limit is never read, copied or
// replaced; one of exactly the limit is read as usual.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/item_file.h"
#include "storage/options_file.h"
#include "storage/settings_file.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace tessarin::platform;  // NOLINT: the file calls and limits under test

// value followed by blanks up to size bytes: still one JSON value.
std::string padded(const std::string& value, std::uint64_t size) {
  return value + std::string(static_cast<std::size_t>(size) - value.size(), ' ');
}

TEST(SizeLimitTest, EachFileIsReadUpToItsLimitAndNotAByteMore) {
  struct Case {
    const char* what;
    const char* name;
    std::string value;  // what the file holds, before its padding
    std::uint64_t limit;
    // Reads the file; true when its value was taken, too_large receives what the reader said.
    std::function<bool(const fs::path&, bool& too_large)> read;
  };
  const std::vector<Case> cases = {
      {"list", "shortcuts.json", R"([{"name": "a", "type": "file", "path": "/t/a"}])",
       kItemFileLimit,
       [](const fs::path& file, bool& too_large) {
         const ItemFileRead read = read_item_file(file);
         too_large = read.too_large;
         return read.state == ItemFileState::loaded && read.items.size() == 1;
       }},
      {"settings", "launcher_settings.json", R"({"single_click_launch": false})", kSmallFileLimit,
       [](const fs::path& file, bool& too_large) {
         return !load_settings(file, &too_large).single_click_launch;
       }},
      {"options", kOptionsFileName, R"({"close_to_tray": true})", kSmallFileLimit,
       [](const fs::path& file, bool& too_large) {
         return load_options(file, &too_large).close_to_tray;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const fs::path file = folder / c.name;
    bool too_large = true;
    write_bytes(file, padded(c.value, c.limit));
    EXPECT_TRUE(c.read(file, too_large));
    EXPECT_FALSE(too_large);

    const std::string larger = padded(c.value, c.limit + 1);
    write_bytes(file, larger);
    EXPECT_FALSE(c.read(file, too_large));
    EXPECT_TRUE(too_large);
    EXPECT_EQ(fs::file_size(file), c.limit + 1);
  }
}

TEST(SizeLimitTest, AListTooLargeToReadIsNeitherCopiedNorReplacedUntilItIsGone) {
  const TempFolder folder;
  const fs::path file = folder / "shortcuts.json";
  const std::string larger = padded("[]", kItemFileLimit + 1);
  write_bytes(file, larger);
  ItemFile item_file(file);
  ItemSaveResult write_back;
  EXPECT_TRUE(item_file.load(&write_back).empty());
  EXPECT_FALSE(write_back.status.ok());
  EXPECT_TRUE(write_back.too_large);

  const ItemSaveResult saved = item_file.save({{"a", "file", "/t/a"}});
  EXPECT_FALSE(saved.status.ok());
  EXPECT_TRUE(saved.too_large);
  EXPECT_FALSE(saved.kept);
  EXPECT_EQ(fs::file_size(file), kItemFileLimit + 1);
  EXPECT_EQ(folder.names(), std::set<std::string>{"shortcuts.json"});
  // What cannot be read cannot be told: it counts as changed.
  EXPECT_EQ(item_file.drift(), FileDrift::changed);

  // Once it is gone, nothing stands in the way of the next save.
  fs::remove(file);
  EXPECT_EQ(item_file.drift(), FileDrift::removed);
  ASSERT_TRUE(item_file.save({{"a", "file", "/t/a"}}).status.ok());
  EXPECT_EQ(read_bytes(file), format_item_file(std::vector<LaunchItem>{{"a", "file", "/t/a"}}));
}

}  // namespace
}  // namespace tessarin::testing
