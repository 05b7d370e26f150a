// The units of item names and the matching of typed keys against them.
#include "model/find_index.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <bit>

namespace tessarin {

namespace {

// What a code point of a name or a typed text counts as.
enum class CharClass { letter, digit, separator, other };

// Letters that keep their own form in canonical decomposition, written as the plain letters a
// reader types for them. Letters that decompose into a plain letter and marks are folded by
// their decomposition instead.
struct LetterFold {
  char32_t letter;
  const char* plain;
};
constexpr LetterFold kLetterFolds[] = {
    {U'ß', "ss"}, {U'æ', "ae"}, {U'œ', "oe"}, {U'ø', "o"}, {U'ł', "l"},
    {U'đ', "d"},  {U'ı', "i"},  {U'ħ', "h"},  {U'ŧ', "t"},
};

const icu::Normalizer2* normalizer(bool compose) {
  auto get = [](bool nfc) -> const icu::Normalizer2* {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* found =
        nfc ? icu::Normalizer2::getNFCInstance(error) : icu::Normalizer2::getNFDInstance(error);
    return U_SUCCESS(error) ? found : nullptr;
  };
  static const icu::Normalizer2* const nfc = get(true);
  static const icu::Normalizer2* const nfd = get(false);
  return compose ? nfc : nfd;
}

// Marks (accents, variation selectors, enclosing keycaps) and format characters (joiners, soft
// hyphens, direction marks) change how a character looks, never which one it is.
bool is_ignorable(char32_t c) {
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_FORMAT_CHAR:
      return true;
    default:
      return false;
  }
}

// The Latin letter c with its accents taken off: the plain letter its canonical decomposition
// starts with (é, ǖ, ư), or one of kLetterFolds; nothing for any other character.
std::string_view plain_latin(char32_t c) {
  static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";
  if (c < 0xC0 || c >= 0x2000) return {};
  for (const LetterFold& fold : kLetterFolds) {
    if (fold.letter == c) return fold.plain;
  }
  const icu::Normalizer2* nfd = normalizer(false);
  icu::UnicodeString decomposed;
  if (nfd == nullptr || !nfd->getDecomposition(static_cast<UChar32>(c), decomposed)) return {};
  const UChar32 base = decomposed.char32At(0);
  if (base < 'a' || base > 'z') return {};
  return kLetters.substr(static_cast<std::size_t>(base - 'a'), 1);
}

// Calls f(c, upper) with each character of UTF-8 text as finding compares it, upper telling
// whether the text had it in upper case. The text is composed first (NFC), so that a letter
// followed by a combining accent is one letter and a compatibility ideograph is its unified
// form; then full-width ASCII forms become ASCII, letters are lower-cased, Latin letters lose
// their accents, and marks and format characters are passed over. An ill-formed sequence is
// U+FFFD.
template <typename F>
void for_each_find_char(std::string_view text, F f) {
  std::string composed;
  if (const icu::Normalizer2* nfc = normalizer(true)) {
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    UErrorCode error = U_ZERO_ERROR;
    if (!nfc->isNormalizedUTF8(piece, error) && U_SUCCESS(error)) {
      icu::StringByteSink<std::string> sink(&composed);
      nfc->normalizeUTF8(0, piece, sink, nullptr, error);
      if (U_SUCCESS(error)) text = composed;
    }
  }
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 read;
    U8_NEXT(bytes, i, length, read);
    char32_t c = read < 0 ? 0xFFFD : static_cast<char32_t>(read);
    if (c < 0x80) {
      const bool upper = c >= 'A' && c <= 'Z';
      f(upper ? c + ('a' - 'A') : c, upper);
      continue;
    }
    const bool upper = u_isupper(static_cast<UChar32>(c)) != 0;
    if (c >= 0xFF01 && c <= 0xFF5E) {
      c -= 0xFEE0;
      f(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c, upper);
      continue;
    }
    if (is_ignorable(c)) continue;
    c = static_cast<char32_t>(u_tolower(static_cast<UChar32>(c)));
    const std::string_view plain = plain_latin(c);
    if (plain.empty()) f(c, upper);
    for (const char letter : plain) f(static_cast<char32_t>(letter), upper);
  }
}

// c as for_each_find_char hands it on. The Microsoft double-pinyin scheme types a final with
// ";": there it is a character of its own, in a name as in a key.
CharClass classify(char32_t c, const FindOptions& options) {
  if (c == ';' && options.double_pinyin == DoublePinyin::microsoft) return CharClass::other;
  if (c >= 'a' && c <= 'z') return CharClass::letter;
  if (c >= '0' && c <= '9') return CharClass::digit;
  if (c < 0x80 || c == 0x3000) return CharClass::separator;
  const auto u = static_cast<UChar32>(c);
  if (u_isUWhiteSpace(u) || u_ispunct(u) || u_iscntrl(u)) return CharClass::separator;
  // Symbols, emoji among them, only separate the words around them, as punctuation does.
  switch (u_charType(u)) {
    case U_MATH_SYMBOL:
    case U_CURRENCY_SYMBOL:
    case U_MODIFIER_SYMBOL:
    case U_OTHER_SYMBOL:
      return CharClass::separator;
    default:
      return CharClass::other;
  }
}

// The bit of the masks for a spelling that begins with c: one each for a-z and 0-9, one shared
// by everything else.
std::uint64_t mask_bit(char32_t c) {
  if (c >= 'a' && c <= 'z') return std::uint64_t{1} << (c - 'a');
  if (c >= '0' && c <= '9') return std::uint64_t{1} << (26 + c - '0');
  return std::uint64_t{1} << 63;
}

// How many characters of key from position at agree with spelling.
std::size_t agreeing(std::u32string_view key, std::size_t at, std::string_view spelling) {
  std::size_t n = 0;
  while (n < spelling.size() && at + n < key.size() &&
         key[at + n] == static_cast<unsigned char>(spelling[n])) {
    ++n;
  }
  return n;
}

}  // namespace

std::u32string make_find_key(std::string_view typed, const FindOptions& options) {
  std::u32string key;
  for_each_find_char(typed, [&](char32_t c, bool) {
    if (classify(c, options) != CharClass::separator) key.push_back(c);
  });
  return key;
}

std::uint64_t FindIndex::unit_mask(const Unit& unit) {
  std::uint64_t mask = 0;
  switch (unit.kind) {
    case Kind::han:
      for (const std::uint16_t s : han_syllables(table_, unit.value)) {
        if (s >= spellings_.size()) spellings_.resize(s + 1);
        if (spellings_[s].empty()) {
          spellings_[s] = syllable_spellings(syllable_text(table_, s), options_);
        }
        for (const std::string& spelling : spellings_[s]) {
          mask |= mask_bit(static_cast<unsigned char>(spelling[0]));
        }
      }
      [[fallthrough]];
    case Kind::other:
      mask |= mask_bit(unit.value);
      break;
    case Kind::word:
      mask |= mask_bit(static_cast<unsigned char>(words_[unit.value]));
      break;
  }
  return mask;
}

void FindIndex::add_unit(Entry& entry, Unit unit) {
  const std::uint64_t mask = unit_mask(unit);
  if (units_.size() == entry.first_unit) entry.start_mask = mask;
  entry.any_mask |= mask;
  units_.push_back(unit);
}

void FindIndex::build(std::span<const LaunchItem> items) {
  entries_.clear();
  units_.clear();
  words_.clear();
  entries_.reserve(items.size());
  for (const LaunchItem& item : items) {
    Entry entry{static_cast<std::uint32_t>(units_.size()), 0, 0};
    // The word being read: its start in words_, the class of its last character, and whether
    // that was an upper-case letter.
    std::size_t word_start = 0;
    CharClass in_word = CharClass::separator;
    bool last_upper = false;
    auto end_word = [&] {
      if (in_word == CharClass::separator) return;
      add_unit(entry, {static_cast<std::uint32_t>(word_start),
                       static_cast<std::uint16_t>(words_.size() - word_start), Kind::word});
      in_word = CharClass::separator;
    };
    for_each_find_char(item.name, [&](char32_t c, bool upper) {
      const CharClass kind = classify(c, options_);
      if (kind == CharClass::letter || kind == CharClass::digit) {
        const bool camel_break = kind == CharClass::letter && upper && !last_upper;
        // A word holds at most what its 16-bit length can say; a longer one goes on as a next.
        if (kind != in_word || camel_break || words_.size() - word_start == 0xFFFF) {
          end_word();
          word_start = words_.size();
          in_word = kind;
        }
        words_.push_back(static_cast<char>(c));
        last_upper = upper;
        return;
      }
      end_word();
      last_upper = false;
      if (kind == CharClass::separator) return;
      if (const std::uint16_t set = han_set(table_, c); set != 0) {
        return add_unit(entry, {c, set, Kind::han});
      }
      add_unit(entry, {c, 0, Kind::other});
    });
    end_word();
    entries_.push_back(entry);
  }
}

void FindIndex::set_options(const FindOptions& options) {
  if (options == options_) return;
  options_ = options;
  spellings_.clear();
  entries_.clear();
  units_.clear();
  words_.clear();
}

bool FindIndex::matches(std::size_t item, std::u32string_view key, bool from_any_unit) const {
  const std::size_t n = key.size();
  const std::uint64_t done = std::uint64_t{1} << n;
  const std::size_t end =
      item + 1 < entries_.size() ? entries_[item + 1].first_unit : units_.size();
  // Bit i of reach: the units so far can spell key[0, i); each unit then takes one more start
  // of one of its spellings.
  std::uint64_t reach = 1;
  for (std::size_t u = entries_[item].first_unit; u < end; ++u) {
    if (from_any_unit) reach |= 1;
    const Unit& unit = units_[u];
    std::uint64_t next = 0;
    auto take = [&](auto spelling) {
      for (std::uint64_t left = reach; left != 0; left &= left - 1) {
        const auto at = static_cast<std::size_t>(std::countr_zero(left));
        std::size_t agree;
        if constexpr (std::is_same_v<decltype(spelling), char32_t>) {
          agree = key[at] == spelling ? 1 : 0;
        } else {
          agree = agreeing(key, at, spelling);
        }
        // Every start of the agreeing part, from one character to all of them.
        next |= ((std::uint64_t{1} << agree) - 1) << (at + 1);
      }
    };
    switch (unit.kind) {
      case Kind::han:
        for (const std::uint16_t s : han_syllables(table_, unit.value)) {
          for (const std::string& spelling : spellings(s)) take(std::string_view(spelling));
        }
        take(static_cast<char32_t>(unit.value));
        break;
      case Kind::other:
        take(static_cast<char32_t>(unit.value));
        break;
      case Kind::word:
        take(std::string_view(words_).substr(unit.value, unit.extra));
        break;
    }
    if (next & done) return true;
    reach = next;
    if (reach == 0 && !from_any_unit) return false;
  }
  return false;
}

FindRank FindIndex::rank(std::size_t item, std::u32string_view key) const {
  if (key.empty() || key.size() > kMaxFindKey || item >= entries_.size()) return FindRank::none;
  const Entry& entry = entries_[item];
  const std::uint64_t first = mask_bit(key[0]);
  if ((entry.any_mask & first) == 0) return FindRank::none;
  if (key.size() == 1 && first != std::uint64_t{1} << 63) {
    // One letter or digit: the masks say it all.
    return (entry.start_mask & first) != 0 ? FindRank::start : FindRank::later;
  }
  if ((entry.start_mask & first) != 0 && matches(item, key, false)) return FindRank::start;
  return matches(item, key, true) ? FindRank::later : FindRank::none;
}

}  // namespace tessarin
