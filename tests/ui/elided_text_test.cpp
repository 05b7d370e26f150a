// Shortening text in the middle: what stays of its start and end, and where it may be cut.
#include "ui/elided_text.h"

#include <gtest/gtest.h>

#include "model/text.h"

namespace tessarin::testing {
namespace {

// A width of one unit per code point, as a font whose characters are all equally wide.
int code_points(const std::string& text) {
  int count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

TEST(ElidedTextTest, KeepsTheStartAndTheEndWithinTheWidth) {
  struct Case {
    std::string text;
    int limit;
    std::string expected;
  };
  const std::string start_menu =
      R"(C:\Users\张三\AppData\Roaming\Microsoft\Windows\Start Menu\Programs\腾讯软件\QQ音乐\QQ音乐.lnk)";
  const Case cases[] = {
      // Text that fits stays whole, up to the last unit.
      {"记事本", 3, "记事本"},
      {"", 0, ""},
      // Half of what is kept goes to the end, more where the file's name needs it, while the
      // start keeps a quarter.
      {start_menu, 40, R"(C:\Users\张三\AppData…s\腾讯软件\QQ音乐\QQ音乐.lnk)"},
      {start_menu, 20, R"(C:\Users\…乐\QQ音乐.lnk)"},
      // A file name longer than three quarters of what is kept: its end.
      {"/home/用户/a-very-long-file-name-of-a-report.pdf", 17, "/hom…a-report.pdf"},
      // Text without separators is cut in its middle.
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 9, "ABCD…WXYZ"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 10, "ABCD…VWXYZ"},
      // A trailing separator: no file name to keep.
      {"/aaaaaaaaaa/bbbbbbbbbb/", 9, "/aaa…bbb/"},
      // Too narrow for even one character around the mark.
      {"ABCDEF", 1, "…"},
      {"ABCDEF", 0, "…"},
  };
  for (const Case& c : cases) {
    const std::string shown = elide_middle(c.text, c.limit, code_points);
    EXPECT_EQ(shown, c.expected) << c.text << " in " << c.limit;
    if (c.limit > 0) EXPECT_LE(code_points(shown), c.limit) << c.text;
  }
}

// Accents stay with their letters and emoji stay whole: the cut falls between what a reader sees
// as characters, and the result is always valid UTF-8.
TEST(ElidedTextTest, NeverPartsACharacter) {
  const std::string accented = "e\u0301";        // é as e and a combining accent
  const std::string family = "👨\u200d👩\u200d👧";  // one emoji of five code points
  const std::string flag = "🇨🇳";                 // one flag of two code points
  struct Case {
    std::string text;
    std::string forbidden_after_mark;  // a code point that begins no character
  };
  const Case cases[] = {
      {[&] {
         std::string t;
         for (int i = 0; i < 12; ++i) t += accented;
         return t;
       }(),
       "\u0301"},
      {family + family + family + family + family, "\u200d"},
      {flag + flag + flag + flag + flag + flag, "🇳"},
  };
  for (const Case& c : cases) {
    for (int limit = 1; limit < code_points(c.text); ++limit) {
      const std::string shown = elide_middle(c.text, limit, code_points);
      SCOPED_TRACE(c.text + " in " + std::to_string(limit) + ": " + shown);
      EXPECT_LE(code_points(shown), limit);
      const std::size_t mark = shown.find(kElisionMark);
      ASSERT_NE(mark, std::string::npos);
      const std::string after = shown.substr(mark + std::string(kElisionMark).size());
      EXPECT_FALSE(after.starts_with(c.forbidden_after_mark));
      // Whatever stands before the mark is a whole number of characters of the text.
      const std::string before = shown.substr(0, mark);
      EXPECT_TRUE(c.text.starts_with(before));
      EXPECT_TRUE(c.text.ends_with(after));
      if (c.forbidden_after_mark == "\u0301") {
        EXPECT_EQ(before.size() % accented.size(), 0u);
      }
      if (c.forbidden_after_mark == "\u200d") {
        EXPECT_EQ(before.size() % family.size(), 0u);
      }
      if (c.forbidden_after_mark == "🇳") {
        EXPECT_EQ(before.size() % flag.size(), 0u);
      }
    }
  }
  // Bytes that are not UTF-8 are shown as U+FFFD, never cut into a broken sequence.
  const std::string shown = elide_middle(
      "ab\xff\xfe"
      "cdefghijklmnop",
      6, code_points);
  EXPECT_TRUE(is_valid_utf8(shown)) << shown;
  EXPECT_LE(code_points(shown), 6);
}

TEST(ElidedTextTest, OneLineTurnsLineBreaksAndTabsIntoSpaces) {
  EXPECT_EQ(one_line("a\nb\r\nc\td\u2028e\u2029f\x7fg"), "a b  c d e f g");
  EXPECT_EQ(one_line("C:\\普通 路径\\文件.txt"), "C:\\普通 路径\\文件.txt");
}

}  // namespace
}  // namespace tessarin::testing
