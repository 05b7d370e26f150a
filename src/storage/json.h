// The JSON both files share: string quoting for the exact writers, and the strict reader.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tessarin {

// A JSON string literal: quotation mark and backslash escaped, \b \t \n \f \r, other controls
// as \u00xx in lower-case hex; everything else (non-ASCII, "/", U+007F) written as itself.
std::string json_quote(std::string_view text);
// The same, appended to out; runs of bytes that need no escape are copied whole.
void append_json_quoted(std::string& out, std::string_view text);

// Parses the whole text as one JSON value, refusing what a strict reader refuses: bytes that are
// not UTF-8, an empty text, text after the value. One UTF-8 byte-order mark at the start is
// passed over (a second one is refused). When a key occurs twice in one object, the last value
// counts.
// What kept a text from being read as the value wanted, and on which line (counted from 1; 0
// when no line says it).
struct JsonFault {
  enum class Kind { none, not_utf8, empty, syntax, wrong_kind };
  Kind kind = Kind::none;
  std::size_t line = 0;
};
// fault, when given, receives why parsing failed (syntax: the line of the first token that does
// not fit, or the last line when the text ends too soon).
bool parse_json_strictly(std::string_view bytes, nlohmann::json& value, JsonFault* fault = nullptr);

}  // namespace tessarin
