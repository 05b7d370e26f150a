// One find by typing over a list: the text typed so far and the row it finds, key by key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/find_index.h"

namespace tessarin {

class ItemFinder {
 public:
  explicit ItemFinder(const HanReadingTable& table = kHanReadings) : index_(table) {}

  // Reads the names of a new list (once per change of the list) and ends any find.
  void set_items(std::span<const LaunchItem> items);
  // How Chinese characters are typed from now on: reads the list's names again; ends any find.
  void set_options(const FindOptions& options, std::span<const LaunchItem> items) {
    index_.set_options(options);
    set_items(items);
  }
  const FindOptions& options() const { return index_.options(); }

  // A find is in force while its text is not empty.
  bool active() const { return !levels_.empty(); }
  // The text typed so far, as typed.
  std::string text() const { return levels_.empty() ? std::string() : levels_.back().typed; }
  // Whether the text finds anything.
  bool matched() const { return !levels_.empty() && !levels_.back().found.empty(); }

  // Adds typed (UTF-8, one key's text) to the find text; answers the row to select, or none
  // when nothing matches (the selection then stays). Among the best matches the first at or
  // after the selected row wins, wrapping round; the same letter typed again after itself goes
  // on to the next item that starts with it, but only when the doubled letter matches nothing.
  std::optional<int> type(std::string_view typed, std::optional<int> selected);
  // Takes the last character back; answers the row to select as type does. Without a text
  // left the find ends.
  std::optional<int> back(std::optional<int> selected);
  void end() { levels_.clear(); }

 private:
  struct Found {
    std::uint32_t item;
    FindRank rank;
  };
  // The find after one more key: its text, the key compared, every item it finds.
  struct Level {
    std::string typed;
    std::u32string key;
    std::vector<Found> found;
  };

  // A level for typed, whose items are among those of the top level (all items at the bottom).
  Level make_level(std::string typed) const;
  // The first item of the best rank at or after from, wrapping round.
  static std::optional<int> pick(const std::vector<Found>& found, int from);

  FindIndex index_;
  std::vector<Level> levels_;
};

}  // namespace tessarin
