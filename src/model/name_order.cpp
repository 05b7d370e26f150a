// Sort keys of names: lower case, Chinese characters as pinyin.
#include "model/name_order.h"

#include <unicode/utf8.h>

#include <cstdint>

#include "model/text.h"

namespace tessarin {

// Lower-cases the name, then walks it one code point at a time: a character with readings is
// replaced by the text of its first one, and the bytes of the others are copied unchanged.
std::string name_sort_key(std::string_view name, const HanReadingTable& table) {
  const std::string lower = to_lower(name);
  std::string key;
  const auto size = static_cast<std::int32_t>(lower.size());
  for (std::int32_t at = 0; at < size;) {
    const std::int32_t start = at;
    UChar32 cp = 0;
    U8_NEXT(lower.data(), at, size, cp);
    // cp is negative for an ill-formed sequence, which is not looked up; its bytes are copied as
    // they are.
    const auto syllables = cp >= 0 ? han_syllables(table, static_cast<char32_t>(cp))
                                   : std::span<const std::uint16_t>();
    if (syllables.empty()) {
      key.append(lower, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
    } else {
      key += syllable_text(table, syllables.front());
    }
  }
  return key;
}

}  // namespace tessarin
