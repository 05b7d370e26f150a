#include "storage/item_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/json_writer.h"
#include "temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

class ItemFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path file_ = folder_ / "shortcuts.json";
};

TEST_F(ItemFileTest, UnusableFilesGiveEmptyListAndStayUntouched) {
  const std::vector<std::string> contents = {
      "",
      "\xEF\xBB\xBF[]",
      R"({"name": "a", "type": "file", "path": "C:\\a.exe"})",
      "[] x",
      "[][]",
      "[\"C:\\\\a.exe\"] // note",
      "[\"caf\xE9.exe\"]",              // Latin-1, not UTF-8, inside a string
      "[\"a.exe\"]\r\n\xC0\xAF",        // malformed UTF-8 outside any string
      "[\"a.exe\", \"\xED\xA0\x80\"]",  // an encoded surrogate half
      "[\"a.exe\",]",
      "\"C:\\\\a.exe\"",
      "null",
      "not json",
      "[1e999]",
  };
  for (const std::string& content : contents) {
    write_bytes(file_, content);
    EXPECT_EQ(read_item_file(file_).state, ItemFileState::unusable) << content;
    ItemFile item_file(file_);
    ItemSaveResult write_back;
    write_back.failure = WriteFailure{"not", "touched"};
    EXPECT_TRUE(item_file.load(&write_back).empty()) << content;
    EXPECT_TRUE(write_back.failure) << "no write-back expected for " << content;
    EXPECT_EQ(read_bytes(file_), content);
    EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
  }
}

TEST_F(ItemFileTest, FolderOfThatNameIsUnusableAndSavingFailsSanely) {
  fs::create_directory(file_);
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());
  EXPECT_EQ(read_item_file(file_).state, ItemFileState::unusable);

  const ItemSaveResult result = item_file.save({{"a", "file", "a.exe"}});
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->file, file_.string());
  EXPECT_EQ(result.failure->reason, std::strerror(EISDIR));
  EXPECT_FALSE(result.kept_unusable_as);
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
}

TEST_F(ItemFileTest, MissingFileGivesEmptyListAndWritesNothing) {
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());
  EXPECT_TRUE(folder_.names().empty());
  EXPECT_EQ(read_item_file(file_).state, ItemFileState::missing);

  ASSERT_FALSE(item_file.save({{"a", "file", "a.exe"}}).failure);
  EXPECT_EQ(read_bytes(file_), format_item_file(std::vector<LaunchItem>{{"a", "file", "a.exe"}}));
}

TEST_F(ItemFileTest, LoadWritesTheNormalisedListBack) {
  struct Case {
    std::string content;
    std::vector<LaunchItem> items;
  };
  const std::vector<Case> cases = {
      {"[]", {}},
      {" [ 1, null, true, false, [], [\"a.exe\"], {\"path\": \"  \"} ]\n", {}},
      // Members in another order, a further member, LF line breaks.
      {"[\n{\"path\": \"C:\\\\x.exe\", \"type\": \"file\", \"name\": \"X\", \"extra\": 1},\n"
       "\"  https://b.com/q  \"\n]",
       {{"X", "file", "C:\\x.exe"}, {"b.com", "url", "https://b.com/q"}}},
      // CR LF line breaks and tabs; two identical entries both stay.
      {"[\r\n\t\"D:\\\\a.url\",\r\n\t\"D:\\\\a.url\"\r\n]",
       {{"a", "url_file", "D:\\a.url"}, {"a", "url_file", "D:\\a.url"}}},
  };
  for (const Case& c : cases) {
    write_bytes(file_, c.content);
    ItemFile item_file(file_);
    ItemSaveResult write_back;
    EXPECT_EQ(item_file.load(&write_back), c.items) << c.content;
    EXPECT_FALSE(write_back.failure) << c.content;
    EXPECT_FALSE(write_back.kept_unusable_as);
    EXPECT_EQ(read_bytes(file_), format_item_file(c.items)) << c.content;
    EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
  }
  write_bytes(file_, "[{\"path\": \"C:\\\\a b\\\\app.exe\", \"name\": \" \", \"x\": 2}]");
  ItemFile(file_).load();
  EXPECT_EQ(read_bytes(file_),
            "[\r\n  {\r\n    \"name\": \"app\",\r\n    \"type\": \"file\",\r\n"
            "    \"path\": \"C:\\\\a b\\\\app.exe\"\r\n  }\r\n]");
}

TEST_F(ItemFileTest, FailedWriteBackKeepsTheItemsAndReportsTheSystemsReason) {
  write_bytes(file_, "[\"a.exe\"]");
  fs::permissions(file_, static_cast<fs::perms>(0444));
  ItemFile item_file(file_);
  ItemSaveResult write_back;
  EXPECT_EQ(item_file.load(&write_back), (std::vector<LaunchItem>{{"a", "file", "a.exe"}}));
  ASSERT_TRUE(write_back.failure);
  EXPECT_EQ(write_back.failure->file, file_.string());
  EXPECT_EQ(write_back.failure->reason, std::strerror(EACCES));
  EXPECT_EQ(read_bytes(file_), "[\"a.exe\"]");
}

TEST_F(ItemFileTest, UnusableFileIsKeptUnderAFreeNameBeforeItIsReplaced) {
  write_bytes(folder_ / "shortcuts.json.bak", "older backup");
  write_bytes(file_, "{broken");
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());

  const std::vector<LaunchItem> items = {{"a", "file", "a.exe"}};
  const ItemSaveResult first = item_file.save(items);
  ASSERT_FALSE(first.failure) << first.failure->reason;
  const fs::path kept = folder_ / "shortcuts.json.bak1";
  EXPECT_EQ(first.kept_unusable_as, kept.string());
  EXPECT_EQ(read_bytes(kept), "{broken");
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), "older backup");
  EXPECT_EQ(read_bytes(file_), format_item_file(items));

  // Reported once; later saves just write.
  const ItemSaveResult second = item_file.save({});
  EXPECT_FALSE(second.failure);
  EXPECT_FALSE(second.kept_unusable_as);
  EXPECT_EQ(read_bytes(file_), "[]");
  EXPECT_EQ(folder_.names(),
            (std::set<std::string>{"shortcuts.json", "shortcuts.json.bak", "shortcuts.json.bak1"}));
}

TEST_F(ItemFileTest, FirstBackupIsNamedBak) {
  write_bytes(file_, "");
  ItemFile item_file(file_);
  item_file.load();
  const ItemSaveResult result = item_file.save({});
  ASSERT_FALSE(result.failure);
  EXPECT_EQ(result.kept_unusable_as, (folder_ / "shortcuts.json.bak").string());
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), "");
}

TEST_F(ItemFileTest, FailedWriteAfterKeepingMakesNoSecondCopy) {
  write_bytes(file_, "[] trailing");
  bool fail = true;
  WriteFaults faults;
  faults.fail_rename = [&fail] { return fail; };
  ItemFile item_file(file_, faults);
  item_file.load();

  const ItemSaveResult failed = item_file.save({});
  ASSERT_TRUE(failed.failure);
  EXPECT_EQ(failed.failure->file, file_.string());
  EXPECT_EQ(failed.failure->reason, std::strerror(EIO));
  EXPECT_FALSE(failed.kept_unusable_as);
  EXPECT_EQ(read_bytes(file_), "[] trailing");

  fail = false;
  const ItemSaveResult saved = item_file.save({});
  ASSERT_FALSE(saved.failure);
  EXPECT_EQ(saved.kept_unusable_as, (folder_ / "shortcuts.json.bak").string());
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), "[] trailing");
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"shortcuts.json", "shortcuts.json.bak"}));
}

TEST(ItemFileNormalizeTest, EntriesBecomeRecordsOrAreDropped) {
  struct Case {
    const char* raw;
    std::optional<LaunchItem> item;
  };
  using L = LaunchItem;
  const std::vector<Case> cases = {
      // Plain strings: trimmed, type detected, name guessed.
      {R"("  C:\\Program Files\\Tool\\app.exe  ")",
       L{"app", "file", "C:\\Program Files\\Tool\\app.exe"}},
      {R"("\u3000D:\\链接\\站点.URL\t")", L{"站点", "url_file", "D:\\链接\\站点.URL"}},
      {R"("HTTPS://Example.com/a")", L{"HTTPS:", "url", "HTTPS://Example.com/a"}},
      {R"("   ")", std::nullopt},
      // Objects: the type is never detected from the path.
      {R"({"path": "https://example.com/page.html"})",
       L{"page", "file", "https://example.com/page.html"}},
      {R"({"name": "站", "type": "URL", "path": "https://a.com"})",
       L{"站", "URL", "https://a.com"}},
      {R"({"type": " url ", "path": "a.b.txt"})", L{"a.b", " url ", "a.b.txt"}},
      {R"({"name": " \u3000 ", "type": "url", "path": " https://example.com/x "})",
       L{"example.com", "url", "https://example.com/x"}},
      {R"({"name": "", "path": "C:\\a\\b.txt"})", L{"b", "file", "C:\\a\\b.txt"}},
      {R"({"name": "  记事本\u3000", "path": "n.exe"})", L{"记事本", "file", "n.exe"}},
      {R"({"name": "n", "path": " \u3000 "})", std::nullopt},
      {R"({"name": "n", "type": "file"})", std::nullopt},
      {R"({})", std::nullopt},
      // Members that are not strings count as absent.
      {R"({"name": 5, "type": "url", "path": "https://a.com/x"})",
       L{"a.com", "url", "https://a.com/x"}},
      {R"({"type": null, "path": "https://a.com/x.htm"})", L{"x", "file", "https://a.com/x.htm"}},
      {R"({"name": "n", "type": ["url"], "path": "p"})", L{"n", "file", "p"}},
      {R"({"name": "n", "path": 7})", std::nullopt},
      {R"({"name": "n", "path": ["a.exe"]})", std::nullopt},
      // A key given twice: the last value counts.
      {R"({"path": "C:\\first.exe", "path": "C:\\second.exe"})",
       L{"second", "file", "C:\\second.exe"}},
      {R"({"path": "C:\\first.exe", "path": 1})", std::nullopt},
      // Other values are dropped.
      {"1", std::nullopt},
      {"0", std::nullopt},
      {"null", std::nullopt},
      {"true", std::nullopt},
      {"false", std::nullopt},
      {"[]", std::nullopt},
      {R"(["a.exe"])", std::nullopt},
  };
  for (const Case& c : cases) {
    nlohmann::json raw;
    ASSERT_TRUE(parse_json_strictly(c.raw, raw)) << c.raw;
    EXPECT_EQ(normalize_item(raw), c.item) << c.raw;
  }
}

}  // namespace
}  // namespace tessarin
