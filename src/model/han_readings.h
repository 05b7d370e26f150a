// The Mandarin readings of Chinese characters, as a compact table generated at build time from
// Unicode's Han database (src/model/han_readings.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessarin {

// Code points per page of the table.
inline constexpr char32_t kHanPage = 64;

// Syllables are plain lower-case a-z without tone marks (u-umlaut written v), numbered in
// alphabetical order. Each code point up to last has one set of syllables (set 0 is empty): its
// syllables are set_syllables[set_starts[set] .. set_starts[set + 1]). The sets of the code points
// are kept by pages of kHanPage: pages[cp / kHanPage] is the number of the page's block of sets in
// char_sets, and pages without any reading share block 0.
struct HanReadingTable {
  char32_t last;  // the last code point with a reading
  const std::uint16_t* pages;
  const std::uint16_t* char_sets;  // blocks of kHanPage sets
  const std::uint16_t* set_starts;
  const std::uint16_t* set_syllables;
  const std::uint16_t* syllable_starts;  // syllable n is syllable_text[starts[n] .. starts[n+1])
  const char* syllable_text;
  std::size_t bytes;  // the size of all the arrays above
};

// The table of the program: every reading the database gives any character.
extern const HanReadingTable kHanReadings;

// The number of cp's set of syllables; 0 for a code point without a reading.
inline std::uint16_t han_set(const HanReadingTable& table, char32_t cp) {
  if (cp > table.last) return 0;
  return table.char_sets[table.pages[cp / kHanPage] * kHanPage + cp % kHanPage];
}

// The numbers of cp's syllables, most common reading first; empty for a code point without one.
inline std::span<const std::uint16_t> han_syllables(const HanReadingTable& table, char32_t cp) {
  const std::uint16_t set = han_set(table, cp);
  return {table.set_syllables + table.set_starts[set],
          static_cast<std::size_t>(table.set_starts[set + 1] - table.set_starts[set])};
}

inline std::string_view syllable_text(const HanReadingTable& table, std::uint16_t syllable) {
  return {table.syllable_text + table.syllable_starts[syllable],
          static_cast<std::size_t>(table.syllable_starts[syllable + 1] -
                                   table.syllable_starts[syllable])};
}

}  // namespace tessarin
