// The ways a Chinese syllable may be typed: its full pinyin, the fuzzy pinyin that input methods
// offer for regional accents, and the codes of the common double-pinyin (双拼) schemes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin {

// The double-pinyin schemes: every syllable typed as two keys, an initial's and a final's.
enum class DoublePinyin : std::uint8_t { off, xiaohe, ziranma, microsoft };

// How find reads what the user types for Chinese characters.
struct FindOptions {
  // z as zh, c as ch, s as sh, n as l, an as ang, en as eng, in as ing, and the other way.
  bool fuzzy_pinyin = false;
  // A scheme: Chinese characters are typed by its codes instead of full pinyin.
  DoublePinyin double_pinyin = DoublePinyin::off;

  bool operator==(const FindOptions&) const = default;
};

// The scheme's name in the options file and in the 设置 dialog: off, xiaohe, ziranma, microsoft.
const char* double_pinyin_name(DoublePinyin scheme);
// The scheme of that name; nothing for any other text.
std::optional<DoublePinyin> double_pinyin_named(std::string_view name);

// The spellings of syllable (plain pinyin in lower case, ü as v) under options, without repeats:
// full pinyin is the syllable and, with fuzzy pinyin, its variants; with a double-pinyin scheme
// each of those becomes its two-key code (a syllable the scheme has no code for, such as hm or
// ng, keeps its full pinyin). The Microsoft scheme types ing with the ";" key.
std::vector<std::string> syllable_spellings(std::string_view syllable, const FindOptions& options);

}  // namespace tessarin
