// Reads arbitrary bytes as a theme's index.theme: every folder kept has sizes in range and a
// name given once, no parent theme names a path, and a folder that suits a size is at no
// distance from it.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "platform/icons/icon_theme_linux.h"

using namespace tessarin::platform::icons;

namespace {

bool in_range(int value) {
  return value >= 1 && value <= 4096;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const ThemeIndex index = parse_index_theme(tessarin::fuzz::as_text(data, size));
  for (const std::string& parent : index.inherits) {
    tessarin::fuzz::check(
        !parent.empty() && parent.find('/') == std::string::npos && parent != "." && parent != "..",
        "a parent theme that names a path");
  }
  std::set<std::string> paths;
  for (const ThemeDirectory& d : index.directories) {
    tessarin::fuzz::check(paths.insert(d.path).second, "a folder given twice");
    tessarin::fuzz::check(!d.path.empty() && d.path.find('\n') == std::string::npos,
                          "a folder without a name or with a line break");
    tessarin::fuzz::check(in_range(d.size) && in_range(d.scale) && in_range(d.min_size) &&
                              in_range(d.max_size) && in_range(d.threshold),
                          "a size out of range");
    for (const int wanted : {1, 16, 24, 32, 48, 256, 4096}) {
      for (const int scale : {1, 2}) {
        const int distance = directory_size_distance(d, wanted, scale);
        tessarin::fuzz::check(distance >= 0, "a negative distance");
        if (directory_matches_size(d, wanted, scale)) {
          tessarin::fuzz::check(distance == 0, "a folder that suits a size but is far from it");
        }
      }
    }
  }
  return 0;
}
