// The JSON both files share: string quoting for the exact writers, and the strict reader.
#include "storage/json.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "model/text.h"

namespace tessarin {

std::string json_quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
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
        if (byte < 0x20) {
          out += "\\u00";
          out += kHex[byte >> 4];
          out += kHex[byte & 0x0F];
        } else {
          // Bytes of multi-byte UTF-8 sequences, "/" and U+007F are written as they are.
          out += ch;
        }
    }
  }
  out += '"';
  return out;
}

bool parse_json_strictly(std::string_view bytes, nlohmann::json& value) {
  // The parser would skip a byte-order mark silently, and it checks UTF-8 only inside strings.
  if (bytes.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(bytes)) return false;
  try {
    value = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  } catch (const std::exception&) {
    return false;
  }
  return !value.is_discarded();
}

}  // namespace tessarin
