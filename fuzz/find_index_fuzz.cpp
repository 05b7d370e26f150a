// Finding by typing on arbitrary names and keys. The input's first line is the typed keys (each
// byte below 0x20 is a Backspace, the rest is text typed one character at a time); the other
// lines are the item names (ill-formed UTF-8 replaced, as every name reaching the list is UTF-8).
// Each input is tried with full pinyin, fuzzy pinyin and each double-pinyin scheme.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/utf8.h>

#include "fuzz_support.h"
#include "model/find_index.h"
#include "model/item_finder.h"
#include "model/text.h"

using namespace tessarin;

namespace {

void check_finding(const std::vector<LaunchItem>& items, std::string_view keys,
                   const FindOptions& options) {
  FindIndex index;
  index.set_options(options);
  index.build(items);
  fuzz::check(index.size() == items.size(), "the index lost items");
  for (std::size_t n = 0; n < items.size(); ++n) {
    // Every name finds itself from its start.
    const std::u32string own = make_find_key(items[n].name, options);
    if (!own.empty() && own.size() <= kMaxFindKey) {
      fuzz::check(index.rank(n, own) == FindRank::start, "a name does not find itself");
    }
    // Whatever a key finds, each shorter start of it finds as well, at least as well.
    const std::u32string key = make_find_key(make_valid_utf8(keys), options);
    FindRank before = FindRank::start;
    for (std::size_t length = 1; length <= key.size(); ++length) {
      const FindRank rank = index.rank(n, std::u32string_view(key).substr(0, length));
      fuzz::check(rank <= before, "a longer key matched better than its start");
      before = rank;
    }
  }

  ItemFinder finder;
  finder.set_options(options, items);
  std::optional<int> selected;
  const auto* bytes = reinterpret_cast<const uint8_t*>(keys.data());
  const auto length = static_cast<int32_t>(keys.size());
  for (int32_t i = 0; i < length;) {
    std::optional<int> row;
    if (bytes[i] < 0x20) {
      ++i;
      row = finder.back(selected);
    } else {
      const int32_t start = i;
      U8_FWD_1(bytes, i, length);
      row = finder.type(make_valid_utf8(keys.substr(start, i - start)), selected);
    }
    if (row) {
      fuzz::check(*row >= 0 && *row < static_cast<int>(items.size()), "a row outside the list");
      selected = row;
    }
    fuzz::check(row.has_value() == finder.matched() || !finder.active(),
                "the row and the match disagree");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::as_text(data, size);
  const std::size_t line_end = input.find('\n');
  const std::string_view keys = input.substr(0, line_end);
  std::vector<LaunchItem> items;
  if (line_end != std::string_view::npos) {
    std::string_view rest = input.substr(line_end + 1);
    while (items.size() < 64) {
      const std::size_t end = rest.find('\n');
      items.push_back({make_valid_utf8(rest.substr(0, end)), "file", "/x"});
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }

  const FindOptions every_way[] = {
      {},
      {.fuzzy_pinyin = true},
      {.double_pinyin = DoublePinyin::xiaohe},
      {.double_pinyin = DoublePinyin::ziranma},
      {.fuzzy_pinyin = true, .double_pinyin = DoublePinyin::microsoft},
  };
  for (const FindOptions& options : every_way) check_finding(items, keys, options);
  return 0;
}
