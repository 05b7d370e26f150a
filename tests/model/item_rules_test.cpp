#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/item_rules.h"
#include "model/text.h"

namespace tessarin {
namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

TEST(TextRules, TrimRemovesUnicodeWhiteSpaceAndInformationSeparators) {
  const std::vector<TextCase> cases = {
      {"  a b  ", "a b"},
      {"\t\r\n a\n", "a"},
      {"\u3000C:\\x.exe\u3000", "C:\\x.exe"},  // ideographic space
      {"\x1c\x1d\x1e\x1f"
       "a"
       "\x1f",
       "a"},                               // U+001C..U+001F
      {"\u00a0\u2028a\u0085", "a"},        // no-break space, line separator, NEL
      {"\u200ba\u200b", "\u200ba\u200b"},  // zero width space is not White_Space
      {"\ufeffa", "\ufeffa"},              // nor the byte-order mark
      {"   ", ""},
      {"", ""},
      {" \xff a \xfe ", "\xff a \xfe"},  // invalid bytes stay, never trimmed
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.input), c.expected) << c.input;
}

TEST(TextRules, LowerCaseUsesFullDefaultMappingWithoutLocale) {
  EXPECT_EQ(to_lower("HTTPS://Example.COM"), "https://example.com");
  EXPECT_EQ(to_lower("\u0130"), "i\u0307");  // capital dotted I becomes two characters
  EXPECT_EQ(to_lower("I"), "i");             // no Turkish rule
  EXPECT_EQ(to_lower("ΣΑΣ"), "σας");         // final sigma from the default context rule
  EXPECT_EQ(to_lower("中文ÄÖ"), "中文äö");
}

TEST(TextRules, IsValidUtf8AcceptsWellFormedAndRefusesMalformedSequences) {
  for (const char* good : {"", "plain", "中文", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\x7F"}) {
    EXPECT_TRUE(is_valid_utf8(good)) << good;
  }
  const std::vector<std::string> bad = {
      "\x80",              // lone continuation byte
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong "/"
      "\xED\xA0\x80",      // surrogate half
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\x80\x80\x80",  // never a lead byte
      "\xE4\xB8",          // cut short at the end
      "\xE4x\xAD",         // cut short in the middle
      "\xFF",
  };
  for (const std::string& b : bad) EXPECT_FALSE(is_valid_utf8("ok " + b + " ok")) << b.size();
  // A sequence cut short by the end of the text, even where more bytes follow in memory.
  const std::string whole = "ok \xE4\xB8\xAD";
  EXPECT_FALSE(is_valid_utf8(std::string_view(whole).substr(0, whole.size() - 1)));
}

// Only A-Z and a-z meet across case: a Unicode mapping would take the Kelvin sign for "k" and
// let "x.DES\u212aTOP" pass for a desktop entry.
TEST(TextRules, AsciiCaseComparisonsFoldOnlyAsciiLetters) {
  struct Case {
    std::string text;
    std::string suffix;
    bool equal;
    bool ends_with;
  };
  const std::vector<Case> cases = {
      {".Desktop", ".dESKTOP", true, true},
      {"App.DESKTOP", ".desktop", false, true},
      {"x.DES\u212aTOP", ".desktop", false, false},  // KELVIN SIGN
      {"\u00c4.url", "\u00e4.url", false, false},    // letters outside ASCII keep their case
      {"[\\]", "{|}", false, false},                 // the bytes next to the letters are no letters
      {"sh", ".sh", false, false},
      {"", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.suffix);
    EXPECT_EQ(equals_ignoring_ascii_case(c.text, c.suffix), c.equal);
    EXPECT_EQ(equals_ignoring_ascii_case(c.suffix, c.text), c.equal);
    EXPECT_EQ(ends_with_ignoring_ascii_case(c.text, c.suffix), c.ends_with);
  }
}

TEST(TextRules, MakeValidUtf8ReplacesOnlyIllFormedSequences) {
  const std::vector<TextCase> cases = {
      {"plain 中文 \U0001F600", "plain 中文 \U0001F600"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"x\xffy", "x\uFFFDy"},
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},  // a lone surrogate
      {"\xc0\x80", "\uFFFD\uFFFD"},            // an overlong NUL
      {"end\xe4\xb8", "end\uFFFD"},            // cut short
  };
  for (const auto& c : cases) EXPECT_EQ(make_valid_utf8(c.input), c.expected) << c.input;
}

TEST(ItemRules, DetectItemType) {
  const std::vector<TextCase> cases = {
      {"https://example.com", "url"},
      {"HTTP://EXAMPLE.COM/a", "url"},
      {"hTtPs://x", "url"},
      {"C:\\Links\\Site.URL", "url_file"},
      {"https://example.com/page.url", "url"},  // the scheme test comes first
      {" https://example.com", "file"},         // detection does not trim
      {"C:\\Tools\\app.exe", "file"},
      {"ftp://example.com", "file"},
      {"http:/example.com", "file"},
      {".url", "url_file"},
      {"", "file"},
  };
  for (const auto& c : cases) EXPECT_EQ(detect_item_type(c.input), c.expected) << c.input;
}

struct NameCase {
  std::string type;
  std::string path;
  std::string expected;
};

TEST(ItemRules, GuessNameForWebAddresses) {
  const std::vector<NameCase> cases = {
      {"url", "https://www.example.com/a/b?c", "www.example.com"},
      {"url", "http://user@host:8080/x", "user@host:8080"},
      {"url", "https://", "https://"},
      {"url", "HTTPS://Example.com/x", "HTTPS:"},  // removal respects letter case
      {"url", "https://http://host/x", "host"},
      {"url", "hthttp://tp://host", "http:"},  // joined text is not searched again
      {"url", "hthttps://tps://host", "https:"},
      {"url", "httphttps://://x/y", "x"},  // the second removal is a pass of its own
      {"url", "example.com", "example.com"},
      {"url", "/abc", "/abc"},  // nothing before the first slash: whole path
  };
  for (const auto& c : cases) EXPECT_EQ(guess_name(c.type, c.path), c.expected) << c.path;
}

TEST(ItemRules, GuessNameForPathsUsesWindowsRules) {
  const std::vector<NameCase> cases = {
      {"file", "C:\\Tools\\app.exe", "app"},
      {"file", "C:/Tools/archive.tar.gz", "archive.tar"},
      {"file", "/home/u/.bashrc", ".bashrc"},
      {"file", "D:\\x\\...", "..."},
      {"file", "..hidden", "..hidden"},
      {"file", ".config.json", ".config"},
      {"file", "a..b", "a."},
      {"file", "C:\\Tools\\", "C:\\Tools\\"},
      {"file", "dir/", "dir/"},
      {"file", "C:app.exe", "app"},
      {"file", "C:", "C:"},
      {"file", "\\\\server\\share", "\\\\server\\share"},
      {"file", "//server/share/", "//server/share/"},
      {"file", "\\\\server\\share\\tool.exe", "tool"},
      {"file", "//server/share.x", "//server/share.x"},  // the share is prefix, not a name
      {"file", "noext", "noext"},
      {"url_file", "C:\\Links\\新闻.url", "新闻"},
      {"URL", "https://example.com/index.html", "index"},
      {"", "https://example.com", "example"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(guess_name(c.type, c.path), c.expected) << c.type << " " << c.path;
  }
}

TEST(ItemRules, LabelsMarkersAndDisplayText) {
  struct LookCase {
    std::string type;
    std::string label;
    std::string marker;
  };
  const std::vector<LookCase> cases = {
      {"file", "快捷方式/程序", "[程]"},
      {"url", "网址", "[网]"},
      {"url_file", "网址快捷方式", "[链]"},
      {"URL", "未知类型", "[项]"},
      {"", "未知类型", "[项]"},
      {"file ", "未知类型", "[项]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_type_text(c.type), c.label) << c.type;
    EXPECT_EQ(get_type_marker(c.type), c.marker) << c.type;
  }
  EXPECT_EQ(make_display_text({"百度 新闻", "url_file", "C:\\x.url"}), "[链] 百度 新闻");
  EXPECT_EQ(make_display_text({" a ", "other", "p"}), "[项]  a ");
}

// A row is one line: line breaks and tabs inside a name show as marks, everything else as it is.
TEST(ItemRules, DisplayTextMarksLineBreaksAndTabs) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"a\nb", "[程] a\u21b5b"},
      {"a\r\nb", "[程] a\u21b5b"},
      {"a\rb", "[程] a\u21b5b"},
      {"a\n\nb", "[程] a\u21b5\u21b5b"},
      {"a\r\r\nb", "[程] a\u21b5\u21b5b"},
      {"名\t称", "[程] 名\u2192称"},
      {"a\n", "[程] a\u21b5"},
      {"\r", "[程] \u21b5"},
      {"a\u3000b\u00a0c", "[程] a\u3000b\u00a0c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(make_display_text({c.name, "file", "/x"}), c.shown) << c.name;
  }
}

// Each case is tested under both systems' rules, whatever system the test runs on.
TEST(ItemRules, ExistsDuplicate) {
  const std::vector<LaunchItem> items = {
      {"A", "file", "C:\\Tools\\App.exe"},   {"B", "url", "https://Example.com/a/b"},
      {"C", "file", "C:/Other/x.exe"},       {"D", "file", "/home/u/Backup.sh"},
      {"E", "url_file", "Z:/网址/站点.url"},
  };
  struct DuplicateCase {
    LaunchItem candidate;
    std::optional<std::size_t> exclude;
    bool on_linux;    // under the exact rule
    bool on_windows;  // under the Windows rule
  };
  const std::vector<DuplicateCase> cases = {
      {{"n", "file", "C:\\Tools\\App.exe"}, std::nullopt, true, true},
      {{"n", "file", "c:\\tools\\app.EXE"}, std::nullopt, false, true},
      {{"n", "file", "\u3000 C:\\Tools\\App.exe\t"}, std::nullopt, false, true},
      {{"n", "url", "C:\\Tools\\App.exe"}, std::nullopt, false, false},  // other type
      // Slash against backslash: one file on Windows, two names on Linux.
      {{"n", "file", "C:/Tools/App.exe"}, std::nullopt, false, true},
      {{"n", "file", "C:\\Other\\x.exe"}, std::nullopt, false, true},
      {{"n", "file", "c:\\other/X.exe"}, std::nullopt, false, true},
      {{"n", "url_file", "Z:\\网址\\站点.url"}, std::nullopt, false, true},
      {{"n", "url_file", "z:/网址/站点.URL"}, std::nullopt, false, true},
      // Two files on Linux, one on Windows.
      {{"n", "file", "/home/u/backup.sh"}, std::nullopt, false, true},
      {{"n", "file", "/home/u/Backup.sh"}, std::nullopt, true, true},
      {{"n", "file", "/home/u/Backup.sh "}, std::nullopt, false, true},
      // Web addresses: letter case and blanks around do not count, slashes do, on both.
      {{"n", "url", "https://example.com/a/b"}, std::nullopt, true, true},
      {{"n", "url", " HTTPS://EXAMPLE.COM/A/B "}, std::nullopt, true, true},
      {{"n", "url", "https://example.com\\a\\b"}, std::nullopt, false, false},
      {{"n", "url", "https://example.com/a/b"}, 1, false, false},  // only match excluded
      {{"n", "url", "https://example.com/a/b"}, 0, true, true},
      {{"n", "file", "C:/Other/x.exe"}, 99, true, true},  // beyond the end: none
      {{"n", "file", "c:/other/X.exe"}, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.candidate.path);
    EXPECT_EQ(exists_duplicate(items, c.candidate, FilePathRule::exact, c.exclude), c.on_linux);
    EXPECT_EQ(exists_duplicate(items, c.candidate, FilePathRule::windows, c.exclude), c.on_windows);
  }
  for (const FilePathRule rule : {FilePathRule::exact, FilePathRule::windows}) {
    EXPECT_FALSE(exists_duplicate({}, {"n", "file", "x"}, rule));
  }
}

TEST(ItemRules, NativePath) {
  struct NativeCase {
    std::string path;
    std::string on_linux;
    std::string on_windows;
  };
  const std::vector<NativeCase> cases = {
      {"Z:/工具/目标 脚本/记录 目录.bat", "Z:/工具/目标 脚本/记录 目录.bat",
       "Z:\\工具\\目标 脚本\\记录 目录.bat"},
      {"//server/share/a.exe", "//server/share/a.exe", "\\\\server\\share\\a.exe"},
      {"C:\\a/b\\c", "C:\\a/b\\c", "C:\\a\\b\\c"},
      {"/home/u/a\\b.sh", "/home/u/a\\b.sh", "\\home\\u\\a\\b.sh"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(native_path(c.path, FilePathRule::exact), c.on_linux);
    EXPECT_EQ(native_path(c.path, FilePathRule::windows), c.on_windows);
  }
}

// A text naming another scheme, or holding a blank, used to get "https://" in front all the same
// ("https://ftp://files.example.com"): an address that opens nothing. Now it is refused.
TEST(ItemRules, CompleteUrl) {
  struct Case {
    std::string typed;
    std::optional<std::string> stored;
  };
  const std::vector<Case> cases = {
      // Web addresses as typed, any letter case.
      {"HTTP://Example.com", "HTTP://Example.com"},
      {"hTTpS://x", "hTTpS://x"},
      {"https://例子.cn/路径?q=1#a", "https://例子.cn/路径?q=1#a"},
      // A bare host, with or without a port, path or query.
      {"www.example.com/a", "https://www.example.com/a"},
      {"例子.cn", "https://例子.cn"},
      {"localhost:8080", "https://localhost:8080"},
      {"example.com:8443/a?b=c", "https://example.com:8443/a?b=c"},
      {"192.168.1.1:80#x", "https://192.168.1.1:80#x"},
      {"1password.com", "https://1password.com"},
      // Other schemes, and http or https written wrongly.
      {"ftp://files.example.com", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"mailto:a@b.example", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"svn+ssh://host/x", std::nullopt},
      {"x-y.z:", std::nullopt},
      {"example.com:8080x", std::nullopt},
      {"http:/x", std::nullopt},
      {"https:x", std::nullopt},
      {"http://", std::nullopt},
      {"HTTPS://", std::nullopt},
      // Blanks of any kind inside.
      {"not a url", std::nullopt},
      {"example.com/a b", std::nullopt},
      {"https://a.example/\tb", std::nullopt},
      {"例子\u3000网", std::nullopt},
      {"a.example/\u00a0", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(complete_url(c.typed), c.stored) << c.typed;
}

}  // namespace
}  // namespace tessarin
