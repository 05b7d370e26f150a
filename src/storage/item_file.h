#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/launch_item.h"
#include "storage/safe_file.h"

namespace tessarin {

// Parses the whole text as one JSON value, refusing what a strict reader refuses: bytes that are
// not UTF-8, a UTF-8 byte-order mark, an empty text, text after the value. When a key occurs twice
// in one object, the last value counts.
bool parse_json_strictly(std::string_view bytes, nlohmann::json& value);

// One element of the item file's array as a record, or nothing when it is dropped.
std::optional<LaunchItem> normalize_item(const nlohmann::json& raw);

enum class ItemFileState { missing, loaded, unusable };

struct ItemFileRead {
  ItemFileState state = ItemFileState::missing;
  std::vector<LaunchItem> items;  // normalised; empty unless state is loaded
};

// Strict read: not UTF-8, a byte-order mark, empty, not JSON, trailing text, or a top level
// other than an array make the file unusable.
ItemFileRead read_item_file(const std::filesystem::path& file);

struct ItemSaveResult {
  std::optional<WriteFailure> failure;
  // Set on the save that first replaced an unusable file: the path it was kept under, formed
  // like the item file's own path (the item file's folder joined with the new name), in UTF-8.
  std::optional<std::string> kept_unusable_as;
};

// The item file of one run: reads it at start-up and writes it after every change. An unusable
// file is kept beside it under a new name before the first write replaces it.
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
  bool unusable_on_disk_ = false;
  std::optional<std::filesystem::path> kept_as_;  // the copy of the unusable file, once made
};

}  // namespace tessarin
