// The item file: its strict reading, its normalising and its exact writing.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/launch_item.h"
#include "storage/safe_file.h"

namespace tessarin {

// The item file's exact bytes: CR LF, two-blank indent, "[]" for no items, no final line break.
std::string format_item_file(std::span<const LaunchItem> items);

// One element of the item file's array as a record, or nothing when it is dropped.
std::optional<LaunchItem> normalize_item(const nlohmann::json& raw);

enum class ItemFileState { missing, loaded, unusable };

struct ItemFileRead {
  ItemFileState state = ItemFileState::missing;
  std::vector<LaunchItem> items;  // normalised; empty unless state is loaded
  // The normalised list leaves out something the file held (an element, a member, text).
  bool write_back_loses_data = false;
};

// Strict read: not UTF-8, a byte-order mark, empty, not JSON, trailing text, or a top level
// other than an array make the file unusable.
ItemFileRead read_item_file(const std::filesystem::path& file);

// Why the item file was kept under a new name before a write replaced it.
enum class KeptBecause { unusable, loses_data };

struct KeptCopy {
  KeptBecause because;
  std::string path;  // formed like the item file's own path (its folder and the new name), UTF-8
};

struct ItemSaveResult {
  Status status;
  // Set on the save that first replaced a file that had to be kept: where its copy is.
  std::optional<KeptCopy> kept;
};

// The item file of one run: reads it at start-up and writes it after every change. A file that
// cannot be read, or whose write-back would leave out something it held, is kept beside it
// under a new name before the first write replaces it.
class ItemFile {
 public:
  explicit ItemFile(std::filesystem::path file, WriteFaults faults = {});

  // Reads and normalises the file; when it held an array, writes the list back at once.
  std::vector<LaunchItem> load(ItemSaveResult* write_back = nullptr);
  ItemSaveResult save(const std::vector<LaunchItem>& items);

  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  WriteFaults faults_;
  // Set while the file on disk must be copied before it is first replaced.
  std::optional<KeptBecause> keep_before_replace_;
  std::optional<std::filesystem::path> kept_as_;  // that copy, once made
};

}  // namespace tessarin
