// Shortening text in the middle, on the boundaries of what a reader sees as one character.
#include "ui/elided_text.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

#include "model/text.h"

namespace tessarin {

namespace {

// Where ICU has no rules for characters (a build without its break data): every code point
// boundary but those before a mark, a joiner or a variation selector, after a joiner, and inside a
// pair of regional indicators (a flag). Close to the full rules for the texts of names and paths.
std::vector<std::size_t> approximate_boundaries(const std::string& text) {
  std::vector<std::size_t> boundaries;
  const auto length = static_cast<int32_t>(text.size());
  bool after_joiner = false;
  bool open_flag = false;  // an odd regional indicator waits for its pair
  for (int32_t at = 0; at < length;) {
    const int32_t start = at;
    UChar32 c = 0;
    U8_NEXT(text.data(), at, length, c);
    const int8_t type = u_charType(c);
    const bool extends = type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK ||
                         type == U_COMBINING_SPACING_MARK || c == 0x200D ||
                         (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
    const bool regional = c >= 0x1F1E6 && c <= 0x1F1FF;
    const bool pairs = regional && open_flag;
    if (start == 0 || !(extends || after_joiner || pairs)) boundaries.push_back(start);
    after_joiner = c == 0x200D;
    open_flag = regional && !pairs;
  }
  boundaries.push_back(text.size());
  return boundaries;
}

// The byte offsets in valid UTF-8 text where one user-perceived character (a grapheme cluster)
// ends and the next begins, from 0 to the text's size.
std::vector<std::size_t> character_boundaries(const std::string& text) {
  std::vector<std::size_t> boundaries;
  UErrorCode status = U_ZERO_ERROR;
  UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_SUCCESS(status)) {
    characters->setText(utext, status);
    if (U_SUCCESS(status)) {
      for (int32_t at = characters->first(); at != icu::BreakIterator::DONE;
           at = characters->next()) {
        boundaries.push_back(static_cast<std::size_t>(at));
      }
    }
  }
  utext_close(utext);
  if (U_FAILURE(status) || boundaries.empty() || boundaries.back() != text.size()) {
    boundaries = approximate_boundaries(text);
  }
  return boundaries;
}

}  // namespace

std::string one_line(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') c = ' ';
  }
  // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR break lines too.
  for (const char* separator : {"\u2028", "\u2029"}) {
    for (std::size_t at = line.find(separator); at != std::string::npos;
         at = line.find(separator, at)) {
      line.replace(at, 3, " ");
    }
  }
  return line;
}

std::string elide_middle(const std::string& original, int width_limit,
                         const std::function<int(const std::string&)>& width) {
  const std::string text = make_valid_utf8(original);
  if (width(text) <= width_limit) return text;
  const std::vector<std::size_t> boundaries = character_boundaries(text);
  const int count = static_cast<int>(boundaries.size()) - 1;

  // The characters of the last part of a path: those after its last separator.
  int last_part = 0;
  const std::size_t separator = text.find_last_of("/\\");
  if (separator != std::string::npos) {
    for (int i = count - 1; i >= 0 && boundaries[i] > separator; --i) ++last_part;
  }
  // The text with `kept` characters left: the end gets half of them, or as many as the last part
  // of a path needs while the start keeps a quarter.
  auto shortened = [&](int kept) {
    const int tail = std::max(kept - kept / 2, std::min(last_part, kept - kept / 4));
    const int head = kept - tail;
    return text.substr(0, boundaries[head]) + kElisionMark + text.substr(boundaries[count - tail]);
  };
  // The most characters that fit, by bisection: fewer characters are never wider.
  int fitting = 0;
  int too_many = count;
  while (too_many - fitting > 1) {
    const int middle = (fitting + too_many) / 2;
    if (width(shortened(middle)) <= width_limit) {
      fitting = middle;
    } else {
      too_many = middle;
    }
  }
  return shortened(fitting);
}

}  // namespace tessarin
