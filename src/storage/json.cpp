// The JSON both files share: string quoting for the exact writers, and the strict reader.
#include "storage/json.h"

#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "model/text.h"

namespace tessarin {

void append_json_quoted(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Bytes of multi-byte UTF-8 sequences, "/" and U+007F are written as they are.
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
  }
  out.append(text, plain_from, text.size() - plain_from);
  out += '"';
}

std::string json_quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_json_quoted(out, text);
  return out;
}

bool parse_json_strictly(std::string_view bytes, nlohmann::json& value, JsonFault* fault) {
  const auto refuse = [fault](JsonFault::Kind kind, std::size_t line) {
    if (fault != nullptr) *fault = JsonFault{kind, line};
    return false;
  };
  // One UTF-8 byte-order mark is passed over: Windows Notepad puts one in front of every file it
  // saves as UTF-8. A second one would be skipped by the parser without a word, so it is
  // refused here; the parser checks UTF-8 only inside strings.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  if (bytes.starts_with(kByteOrderMark)) return refuse(JsonFault::Kind::syntax, 1);
  if (!is_valid_utf8(bytes)) return refuse(JsonFault::Kind::not_utf8, 0);
  if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    return refuse(JsonFault::Kind::empty, 0);
  }
  try {
    value = nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::parse_error& error) {
    // error.byte counts from 1 and stands one past the end when the text ended too soon.
    const std::size_t before =
        std::min<std::size_t>(error.byte > 0 ? error.byte - 1 : 0, bytes.size());
    const auto newlines = std::count(bytes.begin(), bytes.begin() + before, '\n');
    return refuse(JsonFault::Kind::syntax, static_cast<std::size_t>(newlines) + 1);
  } catch (const std::exception&) {
    return refuse(JsonFault::Kind::syntax, 0);
  }
  return true;
}

}  // namespace tessarin
