// Finding items by typing: which items a typed text finds, by their names, their names in
// pinyin and their initials, worked out once per list and then asked per key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/han_readings.h"
#include "model/launch_item.h"
#include "model/pinyin_spellings.h"

namespace tessarin {

// How well an item matches: not at all, from a later character or word, or from its start.
enum class FindRank : std::uint8_t { none, later, start };

// A typed text as it is compared (with the Microsoft double-pinyin scheme ";" is kept too, as it
// types a final there): ASCII letters in lower case, full-width Latin letters, digits
// and signs as their ASCII forms, Latin letters without their accents (é as e, with a combining
// accent too; ß as ss), other letters in lower case; blanks, punctuation, symbols (emoji among
// them), marks and format characters left out.
std::u32string make_find_key(std::string_view typed, const FindOptions& options = {});

// The longest key that can match anything; longer keys match nothing.
inline constexpr std::size_t kMaxFindKey = 63;

// A name is read as a row of units: each Chinese character with its readings, each Latin word
// (a run of letters, a run of digits; an upper-case letter after a lower-case one starts a new
// word), and each other letter, read as make_find_key reads a typed text; blanks, punctuation
// and symbols only separate them, marks and format characters are passed over. A key matches from
// a unit when it is a row of non-empty starts of the spellings of that unit and the ones after
// it, one each: a Chinese character is spelled by any of its readings or by itself, a word by
// its letters. So full pinyin (weixin), initials (wx), a mix (weix) and the name itself match.
// The options change the spellings of the readings (fuzzy pinyin, a double-pinyin scheme's codes).
class FindIndex {
 public:
  explicit FindIndex(const HanReadingTable& table = kHanReadings) : table_(table) {}

  // Reads every item's name; forgets the names read before.
  void build(std::span<const LaunchItem> items);
  // Reads names as options say from the next build on; forgets the names read before when the
  // options change.
  void set_options(const FindOptions& options);
  const FindOptions& options() const { return options_; }
  std::size_t size() const { return entries_.size(); }
  // How item number item matches key (from make_find_key).
  FindRank rank(std::size_t item, std::u32string_view key) const;

 private:
  enum class Kind : std::uint8_t { han, word, other };
  struct Unit {
    std::uint32_t value;  // han, other: the code point; word: its start in words_
    std::uint16_t extra;  // han: its set of readings; word: its length
    Kind kind;
  };
  struct Entry {
    std::uint32_t first_unit;  // its units are units_[first_unit .. next entry's first_unit)
    std::uint64_t start_mask;  // the characters the first unit's spellings begin with
    std::uint64_t any_mask;    // the characters any unit's spellings begin with
  };

  void add_unit(Entry& entry, Unit unit);
  // The characters unit's spellings begin with, as mask bits; spells a Chinese character's
  // readings first when they are not yet.
  std::uint64_t unit_mask(const Unit& unit);
  // The spellings of syllable number s under options_ (spelled before: see unit_mask).
  const std::vector<std::string>& spellings(std::uint16_t s) const { return spellings_[s]; }
  bool matches(std::size_t item, std::u32string_view key, bool from_any_unit) const;

  const HanReadingTable& table_;
  FindOptions options_;
  // By syllable number: its spellings, empty until a name holds it.
  std::vector<std::vector<std::string>> spellings_;
  std::vector<Entry> entries_;
  std::vector<Unit> units_;
  std::string words_;
};

}  // namespace tessarin
