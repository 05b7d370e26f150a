#include "storage/item_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "storage/json.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

// Where the save kept the old file, if it kept one.
std::optional<std::string> kept_path(const ItemSaveResult& result) {
  // Reduces the result to an optional path, so a test can compare it with a string or check that
  // nothing was kept without dereferencing an empty value.
  if (!result.kept) return std::nullopt;
  return result.kept->path;
}

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

class ItemFileTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  // Built from folder_, so it must stay declared after it: members are initialised in order of
  // declaration.
  fs::path file_ = folder_ / "shortcuts.json";
};

// Each says why it is no list, and on which line (0: no line says it).
TEST_F(ItemFileTest, UnusableFilesGiveEmptyListAndStayUntouched) {
  using Kind = JsonFault::Kind;
  const struct {
    std::string content;
    Kind kind;
    std::size_t line;
  } cases[] = {
      {"", Kind::empty, 0},
      {"\xEF\xBB\xBF", Kind::empty, 0},  // a byte-order mark alone is an empty text
      {" \r\n\t", Kind::empty, 0},
      {"\xEF\xBB\xBF\xEF\xBB\xBF[]", Kind::syntax, 1},  // one mark is passed over, never two
      {"\xEF\xBB\xBF\xEF\xBB\xBF[\"a.exe\"]", Kind::syntax, 1},
      {" \xEF\xBB\xBF[]", Kind::syntax, 1},  // a mark that is not in front
      {R"({"name": "a", "type": "file", "path": "C:\\a.exe"})", Kind::wrong_kind, 1},
      {"[] x", Kind::syntax, 1},
      {"[][]", Kind::syntax, 1},
      {"[\"C:\\\\a.exe\"] // note", Kind::syntax, 1},
      {"[\"caf\xE9.exe\"]", Kind::not_utf8, 0},              // Latin-1, not UTF-8, inside a string
      {"[\"a.exe\"]\r\n\xC0\xAF", Kind::not_utf8, 0},        // malformed UTF-8 outside any string
      {"[\"a.exe\", \"\xED\xA0\x80\"]", Kind::not_utf8, 0},  // an encoded surrogate half
      {"[\"a.exe\",]", Kind::syntax, 1},
      {"\"C:\\\\a.exe\"", Kind::wrong_kind, 1},
      {"null", Kind::wrong_kind, 1},
      {"not json", Kind::syntax, 1},
      {"[1e999]", Kind::syntax, 0},  // a number too large: the parser names no place
      // The line of the first token that does not fit; the last line when the text ends early.
      {"[\n  \"a.exe\",\n  \"b.exe\"\n  \"c.exe\"\n]", Kind::syntax, 4},
      {"[\r\n  \"a.exe\",\r\n", Kind::syntax, 3},
      {"\xEF\xBB\xBF\n\n{\"a\": 1}", Kind::wrong_kind, 3},
  };
  for (const auto& c : cases) {
    const std::string& content = c.content;
    write_bytes(file_, content);
    const ItemFileRead read = read_item_file(file_);
    EXPECT_EQ(read.state, ItemFileState::unusable) << content;
    EXPECT_EQ(read.list_fault.kind, c.kind) << content;
    EXPECT_EQ(read.list_fault.line, c.line) << content;
    ItemFile item_file(file_);
    ItemSaveResult write_back;
    write_back.status = platform::Status::failure("not touched");
    EXPECT_TRUE(item_file.load(&write_back).empty()) << content;
    EXPECT_FALSE(write_back.status.ok()) << "no write-back expected for " << content;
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
  ASSERT_FALSE(result.status.ok());
  EXPECT_EQ(result.status.reason, std::strerror(EISDIR));
  // A folder is not set aside like a broken file: the save fails, reports no kept path and leaves
  // the folder in place.
  EXPECT_FALSE(kept_path(result));
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
}

TEST_F(ItemFileTest, MissingFileGivesEmptyListAndWritesNothing) {
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());
  EXPECT_TRUE(folder_.names().empty());
  // Missing is a state apart from unusable: there is no old content to keep, so the first save
  // simply creates the file.
  EXPECT_EQ(read_item_file(file_).state, ItemFileState::missing);

  ASSERT_TRUE(item_file.save({{"a", "file", "a.exe"}}).status.ok());
  EXPECT_EQ(read_bytes(file_), format_item_file(std::vector<LaunchItem>{{"a", "file", "a.exe"}}));
}

TEST_F(ItemFileTest, LoadWritesTheNormalisedListBackAndKeepsWhatItWouldLeaveOut) {
  struct Case {
    std::string content;
    std::vector<LaunchItem> items;
    bool kept;  // the file as it was is kept as shortcuts.json.bak first
    KeptBecause because = KeptBecause::loses_data;
  };
  const std::vector<Case> cases = {
      {"[]", {}, false},
      // A byte-order mark in front, as Windows Notepad saves UTF-8: read past, not written back.
      {"\xEF\xBB\xBF[]", {}, false},
      {"\xEF\xBB\xBF[\r\n  {\"name\": \"记事本\", \"type\": \"file\", \"path\": "
       "\"C:\\\\n.exe\"},\r\n"
       "  \"https://a.example/\"\r\n]",
       {{"记事本", "file", "C:\\n.exe"}, {"a.example", "url", "https://a.example/"}},
       false},
      // Layout only: members in another order, escapes, LF line breaks, blanks.
      {"[\n {\"path\": \"C:\\\\x.exe\", \"type\": \"file\", \"name\": \"\\u0058\"}\n]",
       {{"X", "file", "C:\\x.exe"}},
       false},
      // A missing name or type is filled in, and a bare path becomes a record: nothing is lost.
      {"[{\"path\": \"C:\\\\y.exe\"}, \"D:\\\\a.url\", \"D:\\\\a.url\"]",
       {{"y", "file", "C:\\y.exe"}, {"a", "url_file", "D:\\a.url"}, {"a", "url_file", "D:\\a.url"}},
       false},
      // Elements without a usable path, or of another kind.
      {" [ 1, null, true, false, [], [\"a.exe\"], {\"path\": \"  \"} ]\n", {}, true},
      // A further member.
      {"[{\"path\": \"C:\\\\x.exe\", \"type\": \"file\", \"name\": \"X\", \"extra\": 1}]",
       {{"X", "file", "C:\\x.exe"}},
       true},
      // A name or a path that normalising trims, a member that is not text.
      {"[\"  https://b.com/q  \"]", {{"b.com", "url", "https://b.com/q"}}, true},
      {"[{\"name\": \" X\", \"path\": \"/x\"}]", {{"X", "file", "/x"}}, true},
      {"[{\"name\": 5, \"path\": \"/x\"}]", {{"x", "file", "/x"}}, true},
      // An empty name is filled in from the path: kept, as a change the user is told of, but
      // nothing is lost; anything lost beside it is said as lost.
      {"[{\"name\": \"\", \"path\": \"/x\"}, {\"name\": \" \", \"path\": \"/y\"}]",
       {{"x", "file", "/x"}, {"y", "file", "/y"}},
       true,
       KeptBecause::names_filled},
      {"[{\"name\": \"\", \"path\": \"/x\"}, {\"name\": \"Y \", \"path\": \"/y\"}]",
       {{"x", "file", "/x"}, {"Y", "file", "/y"}},
       true},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder_.path());
    fs::create_directories(folder_.path());
    write_bytes(file_, c.content);
    ItemFile item_file(file_);
    ItemSaveResult write_back;
    EXPECT_EQ(item_file.load(&write_back), c.items) << c.content;
    EXPECT_TRUE(write_back.status.ok()) << c.content;
    EXPECT_EQ(read_bytes(file_), format_item_file(c.items)) << c.content;
    if (c.kept) {
      ASSERT_TRUE(write_back.kept) << c.content;
      EXPECT_EQ(write_back.kept->because, c.because) << c.content;
      EXPECT_EQ(write_back.kept->path, (folder_ / "shortcuts.json.bak").string());
      EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), c.content);
      EXPECT_EQ(folder_.names(), (std::set<std::string>{"shortcuts.json", "shortcuts.json.bak"}));
    } else {
      EXPECT_FALSE(kept_path(write_back)) << c.content;
      EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"}) << c.content;
    }
    // Later saves keep nothing more.
    EXPECT_FALSE(kept_path(item_file.save(c.items)));
  }
}

// Every start used to write the list back even when the file held exactly what would be written:
// a read-only file or folder then gave a failed save at every start, and sync clients saw a
// change. A file already in the written format is now left as it is.
TEST_F(ItemFileTest, AFileInTheWrittenFormatIsNotWrittenBack) {
  const std::vector<std::vector<LaunchItem>> lists = {
      {}, {{"记事本", "file", "C:\\n.exe"}, {"a \"b\"", "url", "https://a.example/"}}};
  for (const std::vector<LaunchItem>& items : lists) {
    const std::string bytes = format_item_file(items);
    write_bytes(file_, bytes);
    const fs::file_time_type old_time = fs::last_write_time(file_) - std::chrono::hours(1);
    fs::last_write_time(file_, old_time);
    // Not writable: a write would fail.
    fs::permissions(file_, fs::perms::owner_read);
    ItemFile item_file(file_);
    ItemSaveResult write_back;
    write_back.status = platform::Status::failure("not touched");
    EXPECT_EQ(item_file.load(&write_back), items) << bytes;
    EXPECT_TRUE(write_back.status.ok()) << write_back.status.reason;
    EXPECT_FALSE(kept_path(write_back));
    EXPECT_EQ(read_bytes(file_), bytes);
    EXPECT_EQ(fs::last_write_time(file_), old_time);
    EXPECT_EQ(item_file.drift(), FileDrift::same);
    EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  }
}

TEST_F(ItemFileTest, FailedWriteBackKeepsTheItemsAndReportsTheSystemsReason) {
  // Normalising turns the bare path into a record, so load() has something to write, and unchanged
  // bytes at the end prove that it did not.
  write_bytes(file_, "[\"a.exe\"]");
  // Only the file is made read-only. The folder stays writable, so the expected EACCES has to stem
  // from the file's own permissions.
  fs::permissions(file_, static_cast<fs::perms>(0444));
  ItemFile item_file(file_);
  ItemSaveResult write_back;
  EXPECT_EQ(item_file.load(&write_back), (std::vector<LaunchItem>{{"a", "file", "a.exe"}}));
  ASSERT_FALSE(write_back.status.ok());
  EXPECT_EQ(write_back.status.reason, std::strerror(EACCES));
  EXPECT_EQ(read_bytes(file_), "[\"a.exe\"]");
}

TEST_F(ItemFileTest, UnusableFileIsKeptUnderAFreeNameBeforeItIsReplaced) {
  // Takes the first backup name, so the copy has to go to .bak1 and must not overwrite the older
  // backup.
  write_bytes(folder_ / "shortcuts.json.bak", "older backup");
  write_bytes(file_, "{broken");
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());

  const std::vector<LaunchItem> items = {{"a", "file", "a.exe"}};
  const ItemSaveResult first = item_file.save(items);
  ASSERT_TRUE(first.status.ok()) << first.status.reason;
  const fs::path kept = folder_ / "shortcuts.json.bak1";
  EXPECT_EQ(kept_path(first), kept.string());
  EXPECT_EQ(read_bytes(kept), "{broken");
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), "older backup");
  EXPECT_EQ(read_bytes(file_), format_item_file(items));

  // Reported once; later saves just write.
  const ItemSaveResult second = item_file.save({});
  EXPECT_TRUE(second.status.ok());
  EXPECT_FALSE(kept_path(second));
  EXPECT_EQ(read_bytes(file_), "[]");
  EXPECT_EQ(folder_.names(),
            (std::set<std::string>{"shortcuts.json", "shortcuts.json.bak", "shortcuts.json.bak1"}));
}

TEST_F(ItemFileTest, FirstBackupIsNamedBak) {
  // A file of zero bytes is unusable, not an empty list, so even this one is kept before []
  // replaces it.
  write_bytes(file_, "");
  ItemFile item_file(file_);
  item_file.load();
  const ItemSaveResult result = item_file.save({});
  ASSERT_TRUE(result.status.ok());
  EXPECT_EQ(kept_path(result), (folder_ / "shortcuts.json.bak").string());
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), "");
}

TEST_F(ItemFileTest, FailedWriteAfterKeepingMakesNoSecondCopy) {
  write_bytes(file_, "[] trailing");
  bool fail = true;
  platform::WriteFaults faults;
  faults.fail_rename = [&fail] { return fail; };
  ItemFile item_file(file_, faults);
  item_file.load();

  const ItemSaveResult failed = item_file.save({});
  ASSERT_FALSE(failed.status.ok());
  EXPECT_EQ(failed.status.reason, std::strerror(EIO));
  EXPECT_FALSE(kept_path(failed));
  EXPECT_EQ(read_bytes(file_), "[] trailing");

  fail = false;
  const ItemSaveResult saved = item_file.save({});
  ASSERT_TRUE(saved.status.ok());
  EXPECT_EQ(kept_path(saved), (folder_ / "shortcuts.json.bak").string());
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), "[] trailing");
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"shortcuts.json", "shortcuts.json.bak"}));
}

TEST_F(ItemFileTest, AtMostTwentyCopiesAreKeptAndTheOldestGo) {
  // 25 copies, the higher the number the older, and a folder that takes a name but is no copy.
  const auto now = fs::file_time_type::clock::now();
  for (int number = 0; number < 25; ++number) {
    const fs::path copy = folder_ / testing::kept_copy_name(number);
    write_bytes(copy, "copy " + std::to_string(number));
    fs::last_write_time(copy, now - std::chrono::hours(number + 1));
  }
  fs::create_directory(folder_ / "shortcuts.json.bak30");
  write_bytes(file_, "{broken");
  ItemFile item_file(file_);
  item_file.load();

  const ItemSaveResult saved = item_file.save({});
  ASSERT_TRUE(saved.status.ok()) << saved.status.reason;
  // The six oldest (19 to 24) made room; the new copy takes the first free name.
  EXPECT_EQ(kept_path(saved), (folder_ / "shortcuts.json.bak19").string());
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak19"), "{broken");
  std::set<std::string> expected = {"shortcuts.json", "shortcuts.json.bak", "shortcuts.json.bak30"};
  for (int number = 1; number <= 19; ++number) {
    expected.insert("shortcuts.json.bak" + std::to_string(number));
  }
  EXPECT_EQ(folder_.names(), expected);
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak18"), "copy 18");
  EXPECT_TRUE(fs::is_directory(folder_ / "shortcuts.json.bak30"));
}

TEST_F(ItemFileTest, ASecondWriterThatKeepsWhatTheListDropsGetsOneCopy) {
  // Another program writes the member back after each save: its file is kept once.
  const std::string theirs = R"([{"name": "a", "type": "file", "path": "/t/a", "pinned": true}])";
  write_bytes(file_, theirs);
  ItemFile item_file(file_);
  ItemSaveResult write_back;
  const std::vector<LaunchItem> items = item_file.load(&write_back);
  ASSERT_TRUE(write_back.status.ok());
  EXPECT_EQ(kept_path(write_back), (folder_ / "shortcuts.json.bak").string());
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    write_bytes(file_, theirs);
    ASSERT_EQ(item_file.drift(), FileDrift::changed);
    item_file.reread();
    const ItemSaveResult saved = item_file.save(items);
    ASSERT_TRUE(saved.status.ok());
    EXPECT_FALSE(saved.kept);  // no second notice either
    EXPECT_EQ(read_bytes(file_), format_item_file(items));
  }
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"shortcuts.json", "shortcuts.json.bak"}));
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak"), theirs);

  // Other bytes to keep make a copy of their own.
  write_bytes(file_, R"([{"name": "b", "path": "/t/b", "pinned": 1}])");
  ASSERT_EQ(item_file.drift(), FileDrift::changed);
  item_file.reread();
  EXPECT_EQ(kept_path(item_file.save(items)), (folder_ / "shortcuts.json.bak1").string());
}

TEST(ItemFileNormalizeTest, EntriesBecomeRecordsOrAreDropped) {
  struct Case {
    const char* raw;
    // Empty when the entry is to be dropped.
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
    // Parsing comes first and must succeed, so a mismatch below is down to normalising. A key
    // given twice is already settled here: the object holds one path, which is why a final 1 drops
    // the entry despite the earlier valid string.
    ASSERT_TRUE(parse_json_strictly(c.raw, raw)) << c.raw;
    EXPECT_EQ(normalize_item(raw), c.item) << c.raw;
  }
}

}  // namespace
}  // namespace tessarin
