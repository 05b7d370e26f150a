// Reading the web address of an internet shortcut file with GLib's character set conversion.
#include <glib.h>

#include <memory>
#include <vector>

#include "platform/internet_shortcut.h"

namespace tessarin {

namespace {

// Finds the web address in the bytes of an internet shortcut. The content is scanned line by line
// for a URL value in each of two sections, the wide one first. Values found are views into the
// caller's bytes; they become owned UTF-8 candidates, and the first that passes the final check is
// returned.
std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // An all-blank text leaves no start position, and substr() would throw on npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool same_ascii_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The first URL= value of the named section; Windows reads the first of repeated keys.
std::optional<std::string_view> url_value(std::string_view content, std::string_view section) {
  bool inside = false;
  std::size_t at = 0;
  // With at equal to the size the last line is empty; the next step, size + 1, ends the loop. CR
  // LF just yields an extra empty line.
  while (at <= content.size()) {
    std::size_t end = content.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = content.size();
    const std::string_view line = trim_blanks(content.substr(at, end - at));
    at = end + 1;
    if (line.starts_with('[') && line.ends_with(']')) {
      inside = same_ascii_text(trim_blanks(line.substr(1, line.size() - 2)), section);
      continue;
    }
    if (!inside) continue;
    const std::size_t equals = line.find('=');
    if (equals != std::string_view::npos &&
        same_ascii_text(trim_blanks(line.substr(0, equals)), "URL")) {
      return trim_blanks(line.substr(equals + 1));
    }
  }
  return std::nullopt;
}

std::optional<std::string> converted(std::string_view text, const char* from) {
  gsize written = 0;
  // The view has no terminating NUL, so its length is passed along. A failed conversion gives
  // null.
  const std::unique_ptr<char, decltype(&g_free)> out(
      g_convert(text.data(), static_cast<gssize>(text.size()), "UTF-8", from, nullptr, &written,
                nullptr),
      &g_free);
  if (!out) return std::nullopt;
  return std::string(out.get(), written);
}

// An address a browser can be given: UTF-8, no control characters, and a scheme in front
// (which also means it cannot start with "-").
bool usable(const std::string& address) {
  if (!g_utf8_validate(address.data(), static_cast<gssize>(address.size()), nullptr)) return false;
  // Unsigned, because a signed char would make bytes from 0x80 up negative and reject every
  // non-ASCII address.
  for (const unsigned char c : address) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  const std::unique_ptr<char, decltype(&g_free)> scheme(g_uri_parse_scheme(address.c_str()),
                                                        &g_free);
  return scheme != nullptr;
}

}  // namespace

std::optional<std::string> internet_shortcut_address(std::string_view content) {
  // A byte order mark left in place would hide a "[" on the first line.
  if (content.starts_with("\xef\xbb\xbf")) content.remove_prefix(3);
  std::vector<std::string> candidates;
  if (const auto wide = url_value(content, "InternetShortcut.W")) {
    if (auto text = converted(*wide, "UTF-7")) candidates.push_back(std::move(*text));
  }
  if (const auto plain = url_value(content, "InternetShortcut")) {
    // UTF-8 is tested first; GBK is only the fallback for bytes that fail it.
    if (g_utf8_validate(plain->data(), static_cast<gssize>(plain->size()), nullptr)) {
      candidates.emplace_back(*plain);
    } else if (auto text = converted(*plain, "GBK")) {
      candidates.push_back(std::move(*text));
    }
  }
  // An unusable wide address still lets the plain one be tried.
  for (std::string& candidate : candidates) {
    if (usable(candidate)) return std::move(candidate);
  }
  return std::nullopt;
}

}  // namespace tessarin
