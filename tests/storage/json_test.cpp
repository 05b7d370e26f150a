/*
 * Holds the text writers to exact bytes: CRLF line breaks, two-space indents, key order,
 * separators and no line break at the end. format_item_file, format_settings_file and json_quote
 * are compared with literal text, so a change in spacing fails here even when the JSON stays
 * valid. One case instead parses the written list with the JSON library, which shows that the
 * escapes mean the original characters.
 */
#include "storage/json.h"
#include "storage/item_file.h"
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace tessarin {
namespace {

using namespace std::string_literals;

TEST(JsonWriterTest, OneItemFileIsSevenLinesWithCrLfAndNoFinalBreak) {
  const std::vector<LaunchItem> items = {{"记事本", "file", "C:\\Windows\\notepad.exe"}};
  const std::string expected =
      "[\r\n"
      "  {\r\n"
      "    \"name\": \"记事本\",\r\n"
      "    \"type\": \"file\",\r\n"
      "    \"path\": \"C:\\\\Windows\\\\notepad.exe\"\r\n"
      "  }\r\n"
      "]";
  EXPECT_EQ(format_item_file(items), expected);
}

TEST(JsonWriterTest, ItemsAreSeparatedByCommaAfterClosingBrace) {
  const std::vector<LaunchItem> items = {{"say \"hi\"", "url", "https://example.com/a/b"},
                                         {"b", "url_file", "D:\\链接.url"}};
  const std::string expected =
      "[\r\n"
      "  {\r\n"
      "    \"name\": \"say \\\"hi\\\"\",\r\n"
      "    \"type\": \"url\",\r\n"
      "    \"path\": \"https://example.com/a/b\"\r\n"
      "  },\r\n"
      "  {\r\n"
      "    \"name\": \"b\",\r\n"
      "    \"type\": \"url_file\",\r\n"
      "    \"path\": \"D:\\\\链接.url\"\r\n"
      "  }\r\n"
      "]";
  EXPECT_EQ(format_item_file(items), expected);
}

TEST(JsonWriterTest, EmptyListIsTwoCharacters) {
  EXPECT_EQ(format_item_file({}), "[]");
}

TEST(JsonWriterTest, QuotesEveryCharacterAsTheFileFormatRequires) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  // JSON demands escapes only for the quote, the backslash and characters below 0x20, so 0x7f, the
  // slash and non-ASCII text are expected as they are. The s suffix on "\0" keeps the length of
  // one; a plain literal would end at the NUL and give an empty text.
  const std::vector<Case> cases = {
      {"", R"("")"},           {"\"", R"("\"")"},
      {"\\", R"("\\")"},       {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {"\0"s, R"("\u0000")"},  {"\x01", R"("\u0001")"},
      {"\x0b", R"("\u000b")"}, {"\x1a", R"("\u001a")"},
      {"\x1f", R"("\u001f")"}, {"\x7f", "\"\x7f\""},
      {"a/b", R"("a/b")"},     {"中文 ｘ\u3000😀", "\"中文 ｘ\u3000😀\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_quote(c.text), c.quoted) << "for text of " << c.text.size() << " bytes";
  }
}

TEST(JsonWriterTest, WrittenFileReadsBackToTheSameItems) {
  std::string every_control;
  // Appends the 32 characters 0x00 to 0x1F, the NUL included, since += with a char does not treat
  // it as an end.
  for (char c = 0; c < 0x20; ++c) every_control += c;
  const std::vector<LaunchItem> items = {
      {every_control, "x\x7f/\"\\", "\\\\server\\share\\a b.exe"},
      {"中文名", "URL", "https://例子.com/路径?q=\"1\""},
  };
  const nlohmann::json parsed = nlohmann::json::parse(format_item_file(items));
  // Stops the test on a wrong count, because indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(parsed.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(parsed[i]["name"], items[i].name);
    EXPECT_EQ(parsed[i]["type"], items[i].type);
    EXPECT_EQ(parsed[i]["path"], items[i].path);
  }
}

TEST(JsonWriterTest, SettingsFileIsThirtyFiveOrThirtySixBytes) {
  EXPECT_EQ(format_settings_file(true), "{\r\n  \"single_click_launch\": true\r\n}");
  EXPECT_EQ(format_settings_file(false), "{\r\n  \"single_click_launch\": false\r\n}");
  // With true: brace 1, CRLF 2, indent 2, quoted key 21, colon and space 2, value 4, CRLF 2, brace
  // 1, in all 35; false is one letter longer.
  EXPECT_EQ(format_settings_file(true).size(), 35u);
  EXPECT_EQ(format_settings_file(false).size(), 36u);
}

}  // namespace
}  // namespace tessarin
