// The item file: its strict reading, its normalising and its exact writing.
#include "storage/item_file.h"

#include <chrono>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "model/item_rules.h"
#include "model/text.h"
#include "storage/json.h"

namespace tessarin {

namespace fs = std::filesystem;
using nlohmann::json;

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

// True when the record does not carry everything the element said: a member other than name,
// type and path, one of those that is not text, or text that normalising changed. A member the
// record adds (a guessed name, the default type) loses nothing.
bool loses_data(const json& element, const LaunchItem& item) {
  if (element.is_string()) return element.get_ref<const std::string&>() != item.path;
  for (const auto& [key, member] : element.items()) {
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

namespace {

// The strict read; bytes receives what was read (nothing when the file could not be read).
ItemFileRead read_item_file_bytes(const fs::path& file, std::string& bytes) {
  ItemFileRead result;
  bytes.clear();
  try {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found) return result;

    result.state = ItemFileState::unusable;
    if (const Status read = read_whole_file(file, bytes); !read.ok()) {
      result.read_failure = read.reason;
      return result;
    }
    json value;
    if (!parse_json_strictly(bytes, value) || !value.is_array()) return result;

    for (const json& element : value) {
      std::optional<LaunchItem> item = normalize_item(element);
      if (!item || loses_data(element, *item)) result.write_back_loses_data = true;
      if (item) result.items.push_back(std::move(*item));
    }
    result.state = ItemFileState::loaded;
  } catch (const std::exception&) {
    result.state = ItemFileState::unusable;
    result.items.clear();
  }
  return result;
}

// A stamp decides only when the content changed this long before it was taken: file systems
// keep modification times in steps (a few milliseconds, two seconds on FAT), and a write in
// place within the same step, of the same size, leaves the stamp as it was.
constexpr auto kStampSettled = std::chrono::seconds(3);

}  // namespace

ItemFileRead read_item_file(const fs::path& file) {
  std::string bytes;
  return read_item_file_bytes(file, bytes);
}

std::string format_item_file(std::span<const LaunchItem> items) {
  if (items.empty()) return "[]";
  // Written in place into one buffer sized up front: the file is rewritten after every change,
  // and for a long list temporary strings per field made up most of the cost.
  std::size_t size = 3;
  for (const LaunchItem& item : items) {
    size += 64 + item.name.size() + item.type.size() + item.path.size();
  }
  std::string out;
  out.reserve(size);
  out += "[\r\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const LaunchItem& item = items[i];
    out += "  {\r\n    \"name\": ";
    append_json_quoted(out, item.name);
    out += ",\r\n    \"type\": ";
    append_json_quoted(out, item.type);
    out += ",\r\n    \"path\": ";
    append_json_quoted(out, item.path);
    out += i + 1 < items.size() ? "\r\n  },\r\n" : "\r\n  }\r\n";
  }
  out += "]";
  return out;
}

ItemFile::ItemFile(fs::path file, WriteFaults faults)
    : file_(std::move(file)), faults_(std::move(faults)) {}

void ItemFile::remember(const platform::FileStamp& stamp, std::string_view bytes) {
  known_.exists = true;
  known_.stamp = stamp;
  known_.stamp_decides = stamp.modified + kStampSettled < std::chrono::system_clock::now();
  known_.size = bytes.size();
  known_.hash = std::hash<std::string_view>{}(bytes);
}

ItemFileRead ItemFile::read_and_remember(std::string* bytes_read) {
  keep_before_replace_.reset();
  kept_as_.reset();
  // The stamp before the bytes: a change between the two makes the next drift() read again.
  platform::FileStamp stamp;
  const std::error_code stamped = platform::stamp_file(file_, stamp);
  std::string bytes;
  ItemFileRead read = read_item_file_bytes(file_, bytes);
  if (bytes_read) *bytes_read = bytes;
  if (read.state == ItemFileState::missing) {
    known_ = Known{};
  } else {
    remember(stamped ? platform::FileStamp{} : stamp, bytes);
  }
  if (read.state == ItemFileState::unusable) keep_before_replace_ = KeptBecause::unusable;
  if (read.write_back_loses_data) keep_before_replace_ = KeptBecause::loses_data;
  return read;
}

ItemFileRead ItemFile::reread() {
  return read_and_remember();
}

FileDrift ItemFile::drift() {
  try {
    platform::FileStamp stamp;
    if (const std::error_code error = platform::stamp_file(file_, stamp)) {
      if (error == std::errc::no_such_file_or_directory) {
        return known_.exists ? FileDrift::removed : FileDrift::same;
      }
      // Not even a look was possible: the save will meet the same obstacle and say so.
      return FileDrift::same;
    }
    if (!known_.exists) return FileDrift::changed;
    if (stamp == known_.stamp && known_.stamp_decides) return FileDrift::same;
    std::string bytes;
    if (!read_whole_file(file_, bytes).ok()) {
      // Held open by another program: only the stamp can tell.
      return stamp == known_.stamp ? FileDrift::same : FileDrift::changed;
    }
    if (bytes.size() != known_.size || std::hash<std::string_view>{}(bytes) != known_.hash) {
      return FileDrift::changed;
    }
    remember(stamp, bytes);  // touched, or copied over with the same bytes
    return FileDrift::same;
  } catch (const std::exception&) {
    return FileDrift::same;
  }
}

std::vector<LaunchItem> ItemFile::load(ItemSaveResult* write_back, ItemFileRead* read) {
  std::string bytes;
  ItemFileRead found = read_and_remember(&bytes);
  // Puts the file into the written format at once, "[]" when nothing was kept. A file already
  // in it is not written: a read-only folder or a full disk then costs nothing, and sync
  // clients see no change. (Such a file lost nothing in the reading, so no copy is due.)
  if (found.state == ItemFileState::loaded) {
    ItemSaveResult saved;
    if (format_item_file(found.items) != bytes) saved = save(found.items);
    if (write_back) *write_back = std::move(saved);
  }
  std::vector<LaunchItem> items = std::move(found.items);
  found.items.clear();
  if (read) *read = std::move(found);
  return items;
}

namespace {

// Copies the item file as it is beside it under the first free name of name.bak, name.bak1,
// name.bak2, ... so that replacing it loses nothing. Nothing is kept for a file that is gone or
// for a folder, which the write cannot replace anyway. kept receives the copy's path.
std::error_code keep_copy(const fs::path& file, std::optional<fs::path>& kept) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory) {
    return {};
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
      return {};
    }
    if (error != std::errc::file_exists) return error;
  }
  return std::make_error_code(std::errc::file_exists);
}

}  // namespace

ItemSaveResult ItemFile::save(const std::vector<LaunchItem>& items) {
  ItemSaveResult result;
  try {
    if (keep_before_replace_ && !kept_as_) {
      // Never replace the file before a copy of it is safe.
      if (const std::error_code error = keep_copy(file_, kept_as_)) {
        result.status = Status::from_error(error);
        return result;
      }
    }
    const std::string bytes = format_item_file(items);
    result.status = write_file_safely(file_, bytes, faults_);
    if (result.status.ok()) {
      platform::FileStamp stamp;
      // A stamp that cannot be taken never matches: the next drift() compares the bytes.
      if (platform::stamp_file(file_, stamp)) stamp = {};
      remember(stamp, bytes);
    }
    if (result.status.ok() && keep_before_replace_) {
      if (kept_as_) result.kept = KeptCopy{*keep_before_replace_, path_to_utf8(*kept_as_)};
      keep_before_replace_.reset();
      kept_as_.reset();
    }
  } catch (const std::exception& e) {
    result.status = Status::failure(e.what());
  }
  return result;
}

}  // namespace tessarin
