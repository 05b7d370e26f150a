#include "storage/item_file.h"

#include <exception>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/item_rules.h"
#include "model/text.h"
#include "storage/json_writer.h"

namespace tessarin {

namespace fs = std::filesystem;
using nlohmann::json;

bool parse_json_strictly(std::string_view bytes, json& value) {
  // The parser would skip a byte-order mark silently, and it checks UTF-8 only inside strings.
  if (bytes.starts_with("\xEF\xBB\xBF") || !is_valid_utf8(bytes)) return false;
  try {
    value = json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  } catch (const std::exception&) {
    return false;
  }
  return !value.is_discarded();
}

namespace {

// A member that is present but not a string counts as absent.
const std::string* string_member(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return nullptr;
  return &it->get_ref<const std::string&>();
}

}  // namespace

std::optional<LaunchItem> normalize_item(const json& raw) {
  if (raw.is_string()) {
    std::string path = trim(raw.get_ref<const std::string&>());
    if (path.empty()) return std::nullopt;
    std::string type = detect_item_type(path);
    std::string name = guess_stored_name(type, path);
    return LaunchItem{std::move(name), std::move(type), std::move(path)};
  }
  if (!raw.is_object()) return std::nullopt;

  const std::string* type_member = string_member(raw, "type");
  const std::string* path_member = string_member(raw, "path");
  const std::string* name_member = string_member(raw, "name");
  // The type is kept as written; it is never detected from the path here.
  std::string type = type_member ? *type_member : std::string(kTypeFile);
  std::string path = path_member ? trim(*path_member) : std::string();
  if (path.empty()) return std::nullopt;
  std::string name = name_member ? trim(*name_member) : std::string();
  if (name.empty()) name = guess_stored_name(type, path);
  return LaunchItem{std::move(name), std::move(type), std::move(path)};
}

ItemFileRead read_item_file(const fs::path& file) {
  ItemFileRead result;
  try {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return result;

    result.state = ItemFileState::unusable;
    std::string bytes;
    if (read_whole_file(file, bytes)) return result;
    json value;
    if (!parse_json_strictly(bytes, value) || !value.is_array()) return result;

    for (const json& element : value) {
      if (std::optional<LaunchItem> item = normalize_item(element)) {
        result.items.push_back(std::move(*item));
      }
    }
    result.state = ItemFileState::loaded;
  } catch (const std::exception&) {
    result.state = ItemFileState::unusable;
    result.items.clear();
  }
  return result;
}

ItemFile::ItemFile(fs::path file, WriteFaults faults)
    : file_(std::move(file)), faults_(std::move(faults)) {}

std::vector<LaunchItem> ItemFile::load(ItemSaveResult* write_back) {
  unusable_on_disk_ = false;
  kept_as_.reset();
  ItemFileRead read = read_item_file(file_);
  if (read.state == ItemFileState::unusable) unusable_on_disk_ = true;
  if (read.state == ItemFileState::loaded) {
    // Puts the file into the written format at once, "[]" when nothing was kept.
    ItemSaveResult saved = save(read.items);
    if (write_back) *write_back = std::move(saved);
  }
  return std::move(read.items);
}

namespace {

// Copies an unusable item file beside it under the first free name of name.bak, name.bak1,
// name.bak2, ... so that replacing it loses nothing. Nothing is kept for a file that is gone or
// for a folder, which the write cannot replace anyway. kept receives the copy's path.
std::optional<WriteFailure> keep_unusable(const fs::path& file, std::optional<fs::path>& kept) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory) {
    return std::nullopt;
  }
  const fs::path folder = file.parent_path();
  const std::string base = path_to_utf8(file.filename()) + ".bak";
  for (int number = 0; number < 10000; ++number) {
    const fs::path candidate =
        folder / path_from_utf8(number == 0 ? base : base + std::to_string(number));
    // The copy is created exclusively: a name already taken, even by a dangling symbolic link,
    // fails with "file exists" and the next name is tried.
    error = copy_to_new_file(file, candidate);
    if (!error) {
      kept = candidate;
      return std::nullopt;
    }
    if (error != std::errc::file_exists) return WriteFailure{path_to_utf8(file), error.message()};
  }
  return WriteFailure{path_to_utf8(file), std::make_error_code(std::errc::file_exists).message()};
}

}  // namespace

ItemSaveResult ItemFile::save(const std::vector<LaunchItem>& items) {
  ItemSaveResult result;
  try {
    if (unusable_on_disk_ && !kept_as_) {
      // Never replace the unusable file before a copy of it is safe.
      if (std::optional<WriteFailure> failure = keep_unusable(file_, kept_as_)) {
        result.failure = std::move(failure);
        return result;
      }
    }
    result.failure = write_file_safely(file_, format_item_file(items), faults_);
    if (!result.failure && unusable_on_disk_) {
      unusable_on_disk_ = false;
      if (kept_as_) result.kept_unusable_as = path_to_utf8(*kept_as_);
      kept_as_.reset();
    }
  } catch (const std::exception& e) {
    result.failure = WriteFailure{path_to_utf8(file_), e.what()};
  }
  return result;
}

}  // namespace tessarin
