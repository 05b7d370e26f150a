// The steps of a find by typing: narrowing the found items key by key, and choosing the row.
#include "model/item_finder.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace tessarin {

void ItemFinder::set_items(std::span<const LaunchItem> items) {
  levels_.clear();
  index_.build(items);
}

ItemFinder::Level ItemFinder::make_level(std::string typed) const {
  Level level{std::move(typed), {}, {}};
  level.key = make_find_key(level.typed, index_.options());
  if (level.key.empty()) return level;
  // A longer key finds only items that the shorter one found: only those are asked again. (A
  // key that is not the last one lengthened, as when a combining mark typed alone joins the
  // character before it, is asked of every item.)
  const bool narrow =
      !levels_.empty() && !levels_.back().key.empty() && level.key.starts_with(levels_.back().key);
  auto consider = [&](std::uint32_t item) {
    const FindRank rank = index_.rank(item, level.key);
    if (rank != FindRank::none) level.found.push_back({item, rank});
  };
  if (narrow) {
    for (const Found& found : levels_.back().found) consider(found.item);
  } else {
    for (std::size_t item = 0; item < index_.size(); ++item) {
      consider(static_cast<std::uint32_t>(item));
    }
  }
  return level;
}

std::optional<int> ItemFinder::pick(const std::vector<Found>& found, int from) {
  FindRank best = FindRank::none;
  for (const Found& f : found) best = std::max(best, f.rank);
  std::optional<int> first;
  for (const Found& f : found) {
    if (f.rank != best) continue;
    const int row = static_cast<int>(f.item);
    if (row >= from) return row;
    if (!first) first = row;
  }
  return first;
}

std::optional<int> ItemFinder::type(std::string_view typed, std::optional<int> selected) {
  if (typed.empty()) return std::nullopt;
  const int from = selected.value_or(0);
  Level level = make_level(text() + std::string(typed));
  // The same letter again: the next item that starts with it, as in a file manager, but only
  // when the doubled letter finds nothing at all; what was typed as a whole comes first (`yy`
  // finds 网易云音乐 by its later characters even with 银行 starting with y).
  if (levels_.size() == 1 && levels_.back().typed == typed && level.found.empty()) {
    std::vector<Found> starting;
    for (const Found& f : levels_.back().found) {
      if (f.rank == FindRank::start) starting.push_back(f);
    }
    if (!starting.empty()) return pick(starting, from + 1);
  }
  levels_.push_back(std::move(level));
  return pick(levels_.back().found, from);
}

std::optional<int> ItemFinder::back(std::optional<int> selected) {
  if (levels_.empty()) return std::nullopt;
  std::string typed = levels_.back().typed;
  // The start of the last character.
  auto end = static_cast<int32_t>(typed.size());
  U8_BACK_1(reinterpret_cast<const uint8_t*>(typed.data()), 0, end);
  typed.resize(static_cast<std::size_t>(end));
  levels_.pop_back();
  // One key can have typed several characters (an input method's text): the rest stays.
  if (!typed.empty() && (levels_.empty() || levels_.back().typed != typed)) {
    Level level = make_level(std::move(typed));
    levels_.push_back(std::move(level));
  }
  if (levels_.empty()) return std::nullopt;
  return pick(levels_.back().found, selected.value_or(0));
}

}  // namespace tessarin
