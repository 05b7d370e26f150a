// Reads arbitrary bytes as the settings file; the value read, once written, must read back equal,
// and a file over the size limit is not read.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "storage/item_file.h"
#include "storage/json.h"
#include "storage/settings_file.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch("launcher_settings.json");
  const std::string bytes = scratch.write_sized(data, size, platform::kSmallFileLimit);
  bool too_large = false;
  const Settings read = load_settings(scratch.path(), &too_large);
  fuzz::check_limit(bytes, platform::kSmallFileLimit, too_large);

  // Only an object holding the member can turn the mode off.
  nlohmann::json value;
  if (too_large || !parse_json_strictly(bytes, value) || !value.is_object() ||
      !value.contains("single_click_launch")) {
    fuzz::check(read.single_click_launch, "the mode is off without the member");
  }

  fuzz::check(write_settings(scratch.path(), read).ok(), "writing the settings failed");
  fuzz::check(scratch.read() == format_settings_file(read.single_click_launch),
              "the settings file holds other bytes than written");
  fuzz::check(load_settings(scratch.path()).single_click_launch == read.single_click_launch,
              "the written settings read back different");
  return 0;
}
