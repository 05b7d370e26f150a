#include "storage/json_writer.h"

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

std::string format_item_file(std::span<const LaunchItem> items) {
  if (items.empty()) return "[]";
  std::string out = "[\r\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LaunchItem& item = items[i];
    out += "  {\r\n";
    out += "    \"name\": " + json_quote(item.name) + ",\r\n";
    out += "    \"type\": " + json_quote(item.type) + ",\r\n";
    out += "    \"path\": " + json_quote(item.path) + "\r\n";
    out += i + 1 < items.size() ? "  },\r\n" : "  }\r\n";
  }
  out += "]";
  return out;
}

std::string format_settings_file(bool single_click_launch) {
  return std::string("{\r\n  \"single_click_launch\": ") +
         (single_click_launch ? "true" : "false") + "\r\n}";
}

}  // namespace tessarin
