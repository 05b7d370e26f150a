// The item file's strict reading: what makes a file unusable (with the fault's reason and line)
// and how each element of its list becomes a record, noting what the record leaves out.
#include <algorithm>
#include <exception>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/item_rules.h"
#include "model/text.h"
#include "storage/item_file.h"
#include "storage/item_file_parts.h"
#include "storage/json.h"

namespace tessarin {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::kItemFileLimit;
using platform::read_whole_file;
using platform::Status;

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

namespace {

// Whether the element names itself with blanks only, which the record replaces by a guessed name.
bool has_empty_name(const json& element) {
  const std::string* name = element.is_object() ? string_member(element, "name") : nullptr;
  return name != nullptr && trim(*name).empty();
}

// True when the record does not carry everything the element said: a member other than name,
// type and path, one of those that is not text, or text that normalising changed. A member the
// record adds (a guessed name, the default type) loses nothing, nor does a guessed name in place
// of an empty one.
bool loses_data(const json& element, const LaunchItem& item) {
  if (element.is_string()) return element.get_ref<const std::string&>() != item.path;
  for (const auto& [key, member] : element.items()) {
    if (key == "name" && has_empty_name(element)) continue;
    const std::string* kept = key == "name"   ? &item.name
                              : key == "type" ? &item.type
                              : key == "path" ? &item.path
                                              : nullptr;
    if (kept == nullptr || !member.is_string() || member.get_ref<const std::string&>() != *kept) {
      return true;
    }
  }
  return false;
}

}  // namespace

ItemFileRead read_item_file_bytes(const fs::path& file, std::string& bytes) {
  ItemFileRead result;
  bytes.clear();
  try {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return result;

    result.state = ItemFileState::unusable;
    if (const Status read = read_whole_file(file, bytes, kItemFileLimit, &result.too_large);
        !read.ok()) {
      result.read_failure = read.reason;
      result.read_problem = read.problem;
      return result;
    }
    json value;
    if (!parse_json_strictly(bytes, value, &result.list_fault)) return result;
    if (!value.is_array()) {
      // The line where the value that is not a list begins.
      const std::size_t start =
          std::min(bytes.find_first_not_of("\xEF\xBB\xBF \t\r\n"), bytes.size());
      const auto newlines = std::count(bytes.begin(), bytes.begin() + start, '\n');
      result.list_fault =
          JsonFault{JsonFault::Kind::wrong_kind, static_cast<std::size_t>(newlines) + 1};
      return result;
    }

    for (const json& element : value) {
      std::optional<LaunchItem> item = normalize_item(element);
      if (!item || loses_data(element, *item)) result.write_back_loses_data = true;
      if (item && has_empty_name(element)) result.write_back_fills_names = true;
      if (item) result.items.push_back(std::move(*item));
    }
    result.state = ItemFileState::loaded;
  } catch (const std::exception&) {
    result.state = ItemFileState::unusable;
    result.items.clear();
  }
  return result;
}

ItemFileRead read_item_file(const fs::path& file) {
  std::string bytes;
  return read_item_file_bytes(file, bytes);
}

}  // namespace tessarin
