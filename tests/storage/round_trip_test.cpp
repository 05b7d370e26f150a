// Saving a list and reading it back, for many random lists of awkward texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/launch_item.h"
#include "storage/item_file.h"
#include "storage/json.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A text with every byte outside printable ASCII shown as \xNN, for failure messages.
std::string shown(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte < 0x7F && ch != '\\' && ch != '"') {
      out += ch;
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
      out += buffer;
    }
  }
  return out + "\"";
}

std::string shown(const std::vector<LaunchItem>& items) {
  std::string out = "[";
  for (const LaunchItem& item : items) {
    out += "\n  {" + shown(item.name) + ", " + shown(item.type) + ", " + shown(item.path) + "}";
  }
  return out + "\n]";
}

// Characters that are white space at either end of a text (Unicode White_Space plus
// U+001C..U+001F), listed here rather than taken from the program's own trimming.
const std::vector<char32_t> kSpaces = {
    0x09, 0x0A,   0x0B,   0x0C,   0x0D,   0x1C,   0x1D,   0x1E,   0x1F,   0x20,   0x85,
    0xA0, 0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// Characters that are never white space: the other controls, the characters JSON escapes,
// Tcl's special characters, combining marks, a byte-order mark inside the text, characters
// outside the Basic Multilingual Plane and the largest code points of each UTF-8 length.
const std::vector<char32_t> kSolid = {
    0x00,   0x01,   0x07,    0x08,    0x0E,    0x1B,    0x7F,    '"',      '\\',   '/',
    '[',    ']',    '$',     '{',     '}',     ';',     ':',     '.',      'a',    'Z',
    '0',    0x80,   0x9F,    0xE9,    0x7FF,   0x0301,  0x0308,  0x20DD,   0x200B, 0x200D,
    0x2060, 0xFEFF, 0xFFFD,  0xFFFF,  0xE000,  0x4E2D,  0x6587,  0x9FFF,   0xAC00, 0x3042,
    0x05D0, 0x0627, 0x1F600, 0x1F9D1, 0x20000, 0x2A6D6, 0x10000, 0x10FFFF,
};

class TextMaker {
 public:
  explicit TextMaker(std::uint32_t seed) : random_(seed) {}

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  char32_t any_char() {
    switch (below(6)) {
      case 0:
        return kSpaces[below(static_cast<int>(kSpaces.size()))];
      case 1:  // any code point below U+0080, every control among them
        return static_cast<char32_t>(below(0x80));
      case 2:  // CJK ideographs
        return static_cast<char32_t>(0x4E00 + below(0x9FFF - 0x4E00 + 1));
      case 3: {  // any scalar value outside the surrogates
        char32_t c = static_cast<char32_t>(below(0x110000));
        return (c >= 0xD800 && c <= 0xDFFF) ? c + 0x800 : c;
      }
      default:
        return solid_char();
    }
  }

  char32_t solid_char() { return kSolid[below(static_cast<int>(kSolid.size()))]; }

  // Any text: empty, blank only, or a mixture with blanks at the ends.
  std::string any_text() {
    std::string text;
    switch (below(8)) {
      case 0:
        break;
      case 1:
        for (int n = 1 + below(3); n > 0; --n) {
          append_utf8(text, kSpaces[below(static_cast<int>(kSpaces.size()))]);
        }
        break;
      default:
        for (int n = below(14); n > 0; --n) append_utf8(text, any_char());
    }
    return text;
  }

  // A text that reading leaves as it is: not empty and without white space at either end.
  std::string solid_text() {
    std::string text;
    append_utf8(text, solid_char());
    if (below(4) == 0) return text;
    for (int n = below(12); n > 0; --n) append_utf8(text, any_char());
    append_utf8(text, solid_char());
    return text;
  }

 private:
  std::mt19937 random_;
};

// Types are kept as written, so any text is one; the usual three come up often.
std::string make_type(TextMaker& maker) {
  switch (maker.below(5)) {
    case 0:
      return std::string(kTypeFile);
    case 1:
      return std::string(kTypeUrl);
    case 2:
      return std::string(kTypeUrlFile);
    default:
      return maker.any_text();
  }
}

constexpr std::uint32_t kSeeds[] = {1, 20240607, 4242};
// Every save flushes to disk, which takes a few milliseconds: fewer, longer lists.
constexpr int kListsPerSeed = 50;
constexpr int kMostItems = 24;

// Lists whose items are already in the form reading gives them (names and paths without white
// space at the ends and not empty; types anything) come back exactly, and the write-back at
// start-up leaves the file's bytes as they were.
TEST(ItemFileRoundTrip, ItemsInReadFormComeBackUnchanged) {
  for (const std::uint32_t seed : kSeeds) {
    TextMaker maker(seed);
    for (int list = 0; list < kListsPerSeed; ++list) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", list " + std::to_string(list));
      std::vector<LaunchItem> items(static_cast<std::size_t>(maker.below(kMostItems + 1)));
      for (LaunchItem& item : items) {
        item.name = maker.solid_text();
        item.type = make_type(maker);
        item.path = maker.solid_text();
      }

      TempFolder folder;
      const fs::path file = folder / "shortcuts.json";
      ASSERT_TRUE(ItemFile(file).save(items).status.ok()) << shown(items);
      const std::string saved = read_bytes(file);

      ItemFile next_start(file);
      ItemSaveResult write_back;
      const std::vector<LaunchItem> loaded = next_start.load(&write_back);
      ASSERT_EQ(loaded, items) << "saved " << shown(items) << "\nread " << shown(loaded);
      EXPECT_TRUE(write_back.status.ok());
      EXPECT_EQ(read_bytes(file), saved) << shown(items);
      EXPECT_EQ(folder.names(), std::set<std::string>{"shortcuts.json"});
    }
  }
}

// Any texts, blank and empty ones included: what comes back is each item as reading normalises
// it (trimmed; a blank name guessed from the path; an item with a blank path left out), and a
// second save and read changes nothing more.
TEST(ItemFileRoundTrip, AnyItemsComeBackNormalised) {
  for (const std::uint32_t seed : kSeeds) {
    TextMaker maker(seed + 1000);
    for (int list = 0; list < kListsPerSeed; ++list) {
      SCOPED_TRACE("seed " + std::to_string(seed + 1000) + ", list " + std::to_string(list));
      std::vector<LaunchItem> items(static_cast<std::size_t>(maker.below(kMostItems + 1)));
      std::vector<LaunchItem> expected;
      for (LaunchItem& item : items) {
        item.name = maker.any_text();
        item.type = make_type(maker);
        item.path = maker.below(3) == 0 ? maker.any_text() : maker.solid_text();
        const nlohmann::json raw = {{"name", item.name}, {"type", item.type}, {"path", item.path}};
        if (std::optional<LaunchItem> normal = normalize_item(raw)) expected.push_back(*normal);
      }

      TempFolder folder;
      const fs::path file = folder / "shortcuts.json";
      ASSERT_TRUE(ItemFile(file).save(items).status.ok()) << shown(items);
      const std::vector<LaunchItem> loaded = ItemFile(file).load();
      ASSERT_EQ(loaded, expected) << "saved " << shown(items) << "\nread " << shown(loaded);
      for (const LaunchItem& item : loaded) {
        EXPECT_FALSE(item.name.empty() || item.path.empty()) << shown(loaded);
      }
      // The load wrote the normalised list back; that file reads as the same list.
      EXPECT_EQ(read_bytes(file), format_item_file(expected));
      const std::vector<LaunchItem> reloaded = ItemFile(file).load();
      EXPECT_EQ(reloaded, expected)
          << "first read " << shown(expected) << "\nsecond read " << shown(reloaded);
      // Only a first read that normalised something away kept the file as it was.
      std::set<std::string> files = {"shortcuts.json"};
      if (items != expected) files.insert("shortcuts.json.bak");
      EXPECT_EQ(folder.names(), files);
    }
  }
}

// An entry without a name takes the guessed name, trimmed as every written name is; the start-up
// write-back then holds a name that the next start reads back unchanged. A guess of only white
// space gives the path.
TEST(ItemFileRoundTrip, GuessedNamesStayTheSameAtTheNextStart) {
  struct Case {
    std::string entry;  // one element of the array, as JSON
    std::string name;   // the name after the first start, with JSON's escapes
  };
  const std::vector<Case> cases = {
      {R"({"type": "file", "path": "C:\\dir\\ my file .exe"})", "my file"},
      {R"({"name": " ", "type": "x", "path": "a/\u3000b\u3000.txt"})", "b"},
      {R"({"name": "", "type": "url", "path": "https://\u2003host/x"})", "host"},
      {R"("C:\\dir\\ my file .exe")", "my file"},
      {R"("/tmp/\u3000.txt")", R"(/tmp/\u3000.txt)"},
      {R"({"path": "/tmp/\u001f.txt"})", R"(/tmp/\u001f.txt)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TempFolder folder;
    const fs::path file = folder / "shortcuts.json";
    testing::write_bytes(file, "[" + c.entry + "]");
    const std::vector<LaunchItem> first = ItemFile(file).load();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].name, nlohmann::json::parse('"' + c.name + '"').get<std::string>())
        << shown(first);
    EXPECT_EQ(ItemFile(file).load(), first) << shown(first);
  }
}

}  // namespace
}  // namespace tessarin
