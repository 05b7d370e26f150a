// Reads arbitrary bytes as an internet shortcut file: an address, when there is one, is UTF-8
// with a scheme, free of control characters, and never starts with "-".
#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "model/text.h"
#include "platform/open/internet_shortcut.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::optional<std::string> address =
      platform::internet_shortcut_address(fuzz::as_text(data, size));
  if (!address) return 0;
  fuzz::check(!address->empty() && is_valid_utf8(*address), "an address that is not UTF-8");
  fuzz::check(address->front() != '-', "an address that reads as an option");
  for (const unsigned char c : *address) {
    fuzz::check(c >= 0x20 && c != 0x7f, "an address with a control character");
  }
  char* scheme = g_uri_parse_scheme(address->c_str());
  fuzz::check(scheme != nullptr, "an address without a scheme");
  g_free(scheme);
  return 0;
}
