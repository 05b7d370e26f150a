// Text helpers of the item rules: trimming, lower-casing, UTF-8 checks and ASCII letter case.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// True for characters with the Unicode White_Space property and for U+001C..U+001F.
bool is_trim_space(char32_t c);

// Removes white space (as is_trim_space) from both ends of UTF-8 text. Bytes that are not
// valid UTF-8 are never white space and stay as they are.
std::string trim(std::string_view text);

// The Unicode default full lower-case mapping, independent of locale (U+0130 becomes two
// characters). Invalid UTF-8 sequences become U+FFFD.
std::string to_lower(std::string_view text);

// True when the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// The text with every ill-formed UTF-8 sequence (a lone surrogate among them) replaced by U+FFFD.
std::string make_valid_utf8(std::string_view text);

// Comparisons where only the ASCII letters A-Z and a-z match across letter case, whatever the
// locale: for fixed names such as file extensions and the keys of Windows' text files.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);
bool ends_with_ignoring_ascii_case(std::string_view text, std::string_view suffix);

}  // namespace tessarin
