#include "storage/json_writer.h"

namespace tessarin {

namespace {

// Appends text as a JSON string literal. Runs of bytes that need no escape are copied whole.
void append_quoted(std::string& out, std::string_view text) {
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

}  // namespace

std::string json_quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  append_quoted(out, text);
  return out;
}

std::string format_item_file(std::span<const LaunchItem> items) {
  if (items.empty()) return "[]";
  // Written in place into one buffer sized up front: the file is rewritten after every change,
  // and for a long list temporary strings per field made up most of the cost.
  std::size_t size = 3;
  for (const LaunchItem& item : items) {
    size += 64 + item.name.size() + item.type.size() + item.path.size();
  }
  std::string out;
  out.reserve(size);
  out += "[\r\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LaunchItem& item = items[i];
    out += "  {\r\n    \"name\": ";
    append_quoted(out, item.name);
    out += ",\r\n    \"type\": ";
    append_quoted(out, item.type);
    out += ",\r\n    \"path\": ";
    append_quoted(out, item.path);
    out += i + 1 < items.size() ? "\r\n  },\r\n" : "\r\n  }\r\n";
  }
  out += "]";
  return out;
}

std::string format_settings_file(bool single_click_launch) {
  return std::string("{\r\n  \"single_click_launch\": ") +
         (single_click_launch ? "true" : "false") + "\r\n}";
}

}  // namespace tessarin
