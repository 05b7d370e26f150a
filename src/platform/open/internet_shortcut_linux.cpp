// Reading the web address of an internet shortcut file, with the C library's character set
// conversion (iconv).
#include <errno.h>
#include <iconv.h>

#include <vector>

#include "model/text.h"
#include "platform/open/internet_shortcut.h"

namespace tessarin::platform {

namespace {

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The first URL= value of the named section; Windows reads the first of repeated keys.
std::optional<std::string_view> url_value(std::string_view content, std::string_view section) {
  bool inside = false;
  std::size_t at = 0;
  while (at <= content.size()) {
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = trim_blanks(content.substr(at, end - at));
    at = end + 1;
    if (line.starts_with('[') && line.ends_with(']')) {
      inside = equals_ignoring_ascii_case(trim_blanks(line.substr(1, line.size() - 2)), section);
      continue;
    }
    if (!inside) continue;
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos &&
        equals_ignoring_ascii_case(trim_blanks(line.substr(0, equals)), "URL")) {
      return trim_blanks(line.substr(equals + 1));
    }
  }
  return std::nullopt;
}

// The text converted from the character set `from` to UTF-8. Nothing when it holds a sequence
// that is invalid or cut off at the end, or a character UTF-8 can only approximate.
std::optional<std::string> converted(std::string_view text, const char* from) {
  const iconv_t converter = iconv_open("UTF-8", from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes out for each byte in is more than UTF-7 or GBK ever need; more is made on demand.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  std::size_t done = 0;
  bool ok = true;
  // The second round, with no input, ends the shift state of stateful sets such as UTF-7.
  for (bool ending = false;;) {
    char* at = out.data() + done;
    std::size_t out_left = out.size() - done;
    const std::size_t result = ending ? iconv(converter, nullptr, nullptr, &at, &out_left)
                                      : iconv(converter, &in, &in_left, &at, &out_left);
    done = out.size() - out_left;
    if (result == static_cast<std::size_t>(-1) && errno == E2BIG) {
      out.resize(out.size() * 2);
    } else if (result != 0) {  // an invalid or incomplete sequence, or an approximation
      ok = false;
      break;
    } else if (ending) {
      break;
    } else {
      ending = true;
    }
  }
  iconv_close(converter);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

// True when the address starts with a scheme: a letter, then letters, digits, "+", "-" or ".",
// then ":".
bool has_scheme(std::string_view address) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (address.empty() || !letter(address.front())) return false;
  for (const char c : address.substr(1)) {
    if (c == ':') return true;
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

// An address a browser can be given: UTF-8, no control characters, and a scheme in front
// (which also means it cannot start with "-").
bool usable(const std::string& address) {
  if (!is_valid_utf8(address)) return false;
  for (const unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return has_scheme(address);
}

}  // namespace

std::optional<std::string> internet_shortcut_address(std::string_view content) {
  if (content.starts_with("\xef\xbb\xbf")) content.remove_prefix(3);
  std::vector<std::string> candidates;
  if (const auto wide = url_value(content, "InternetShortcut.W")) {
    if (auto text = converted(*wide, "UTF-7")) candidates.push_back(std::move(*text));
  }
  if (const auto plain = url_value(content, "InternetShortcut")) {
    if (is_valid_utf8(*plain)) {
      candidates.emplace_back(*plain);
    } else if (auto text = converted(*plain, "GBK")) {
      candidates.push_back(std::move(*text));
    }
  }
  for (std::string& candidate : candidates) {
    if (usable(candidate)) return std::move(candidate);
  }
  return std::nullopt;
}

}  // namespace tessarin::platform
