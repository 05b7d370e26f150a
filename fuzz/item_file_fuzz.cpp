// Reads arbitrary bytes as the item file, writes the items with the program's writer and reads
// that again: the written file must read back as the same items and write as the same bytes. A
// file over the size limit is not read.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "model/text.h"
#include "storage/item_file.h"
#include "storage/json.h"

using namespace tessarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch("shortcuts.json");
  const std::string bytes = scratch.write_sized(data, size, platform::kItemFileLimit);

  const ItemFileRead first = read_item_file(scratch.path());
  fuzz::check(first.state != ItemFileState::missing, "an existing file read as missing");
  fuzz::check_limit(bytes, platform::kItemFileLimit, first.too_large);
  fuzz::check(!first.too_large || first.state == ItemFileState::unusable,
              "a file over the size limit was read");
  if (first.state == ItemFileState::unusable) {
    fuzz::check(first.items.empty(), "an unusable file gave items");
    return 0;
  }
  for (const LaunchItem& item : first.items) {
    fuzz::check(!item.name.empty() && !item.path.empty(), "an item with an empty name or path");
    fuzz::check(trim(item.path) == item.path, "an untrimmed path");
  }

  const std::string written = format_item_file(first.items);
  scratch.write(written);
  const ItemFileRead second = read_item_file(scratch.path());
  fuzz::check(second.state == ItemFileState::loaded, "the written file is not usable");
  fuzz::check(second.items == first.items, "the written file reads as other items");
  fuzz::check(format_item_file(second.items) == written, "writing again gives other bytes");
  return 0;
}
