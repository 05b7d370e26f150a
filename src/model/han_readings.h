// The Mandarin readings of Chinese characters, as a compact table generated at build time from
// Unicode's Han database (src/model/han_readings.py).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tessarin {

// Syllables are plain lower-case a-z without tone marks (u-umlaut written v), numbered in
// alphabetical order. Each code point from first to last has one set of syllables (set 0 is
// empty): its syllables are set_syllables[set_starts[set] .. set_starts[set + 1]).
struct HanReadingTable {
  char32_t first;
  char32_t last;
  const std::uint16_t* char_sets;  // one set per code point, first..last
  const std::uint16_t* set_starts;
  const std::uint16_t* set_syllables;
  const std::uint16_t* syllable_starts;  // syllable n is syllable_text[starts[n] .. starts[n+1])
  const char* syllable_text;
  std::size_t bytes;  // the size of all the arrays above
};

// The table of the program: every reading the database gives extension A and the basic block.
extern const HanReadingTable kHanReadings;

// The numbers of cp's syllables, most common reading first; empty for a code point without one.
inline std::span<const std::uint16_t> han_syllables(const HanReadingTable& table, char32_t cp) {
  if (cp < table.first || cp > table.last) return {};
  const std::uint16_t set = table.char_sets[cp - table.first];
  return {table.set_syllables + table.set_starts[set],
          static_cast<std::size_t>(table.set_starts[set + 1] - table.set_starts[set])};
}

inline std::string_view syllable_text(const HanReadingTable& table, std::uint16_t syllable) {
  return {table.syllable_text + table.syllable_starts[syllable],
          static_cast<std::size_t>(table.syllable_starts[syllable + 1] -
                                   table.syllable_starts[syllable])};
}

}  // namespace tessarin
