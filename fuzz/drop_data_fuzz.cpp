// Splits arbitrary drop data into paths: no path of a well-formed list is empty, and no path
// keeps a brace or double quote at either end.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "model/text.h"
#include "platform/drop/drop_source.h"
#include "tk/interp.h"

using namespace tessarin;

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
  tk::Interp::find_executable((*argv)[0]);
  return 0;
}

namespace {

bool is_wrapping(char c) {
  return c == '{' || c == '}' || c == '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::as_text(data, size);
  const std::vector<std::string> paths = platform::read_drop_paths(text);
  const bool well_formed = tk::Interp::split_list(text).has_value();
  if (trim(text).empty()) fuzz::check(paths.empty(), "blank data gave a path");
  if (!well_formed) fuzz::check(paths.size() <= 1, "data that is no list gave several paths");
  for (const std::string& path : paths) {
    if (well_formed) fuzz::check(!path.empty(), "an empty path from a well-formed list");
    if (path.empty()) continue;
    fuzz::check(!is_wrapping(path.front()) && !is_wrapping(path.back()),
                "a path keeps a brace or quote at an end");
    if (well_formed) fuzz::check(is_valid_utf8(path), "a list element is not UTF-8");
  }
  return 0;
}
