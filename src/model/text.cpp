/*
 * Trims, lower-cases, checks and repairs UTF-8 text through ICU, and compares names by ASCII
 * letter case. The forward scans share decode_at, which steps over one sequence and answers a
 * negative value for a bad one. Each caller gives that its own meaning: trim stops there,
 * is_valid_utf8 fails, and make_valid_utf8 puts in a replacement.
 */
#include "model/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace tessarin {

bool is_trim_space(char32_t c) {
  return (c >= 0x1C && c <= 0x1F) ||
         u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

namespace {

// Decodes the code point starting at byte i; returns -1 (never white space) for a bad sequence.
UChar32 decode_at(std::string_view text, int32_t& i) {
  UChar32 c = 0;
  // U8_NEXT moves i forward even on a bad sequence, so the callers' loops come to an end; i must
  // be below the text's length.
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  return c;
}

}  // namespace

std::string trim(std::string_view text) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < length) {
    int32_t next = begin;
    const UChar32 c = decode_at(text, next);
    if (c < 0 || !is_trim_space(static_cast<char32_t>(c))) break;
    begin = next;
  }
  int32_t end = length;
  // Text that is all white space has begin at length already, so this loop is skipped and the
  // result is empty.
  while (end > begin) {
    int32_t previous = end;
    UChar32 c = 0;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), begin, previous, c);
    if (c < 0 || !is_trim_space(static_cast<char32_t>(c))) break;
    end = previous;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string to_lower(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  // The root locale keeps "I" lowering to "i" even where the user's locale is Turkish.
  unicode.toLower(icu::Locale::getRoot());
  std::string result;
  unicode.toUTF8String(result);
  return result;
}

bool is_valid_utf8(std::string_view bytes) {
  const auto length = static_cast<int32_t>(bytes.size());
  for (int32_t i = 0; i < length;) {
    if (decode_at(bytes, i) < 0) return false;
  }
  return true;
}

std::string make_valid_utf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    if (decode_at(text, i) < 0) {
      // These three bytes are U+FFFD, so the result can outgrow the reserved size.
      valid += "\xEF\xBF\xBD";
    } else {
      valid.append(text.substr(start, i - start));
    }
  }
  return valid;
}

namespace {

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix) {
  // The size test must come first, as the subtraction would wrap round for a suffix longer than
  // the text.
  return text.size() >= suffix.size() &&
         equals_ignoring_ascii_case(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace tessarin
