// The item file: its strict reading, its normalising and its exact writing.
#include "storage/item_file.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/item_rules.h"
#include "model/text.h"
#include "storage/json.h"

namespace tessarin {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::kItemFileLimit;
using platform::LinkCheck;
using platform::path_from_utf8;
using platform::path_to_utf8;
using platform::read_whole_file;
using platform::ReplaceCheck;
using platform::resolve_links;
using platform::Status;
using platform::TrustedTarget;
using platform::write_file_safely;
using platform::write_new_file;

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

// A stamp decides only when the content changed a step of the file system's clock before it was
// taken (see stamp_step): file systems keep modification times in steps (a few milliseconds, two
// seconds on FAT), and a write in place within the same step, of the same size, leaves the stamp
// as it was. Where the step cannot be told, this long.
constexpr auto kStampSettled = std::chrono::seconds(3);

// How far the clock must have moved on since a file's last change before any write from then on
// is sure to give it a later stamp. File systems take the time in steps: of a clock tick (up to
// 10 ms on Linux, 15.6 ms on Windows) where the time has digits below 10 ms, of up to two seconds
// (FAT, exFAT, HFS+) where it has none.
std::chrono::nanoseconds stamp_step(std::chrono::system_clock::time_point last_change) {
  const auto below_10ms =
      std::chrono::duration_cast<std::chrono::nanoseconds>(last_change.time_since_epoch()) %
      std::chrono::milliseconds(10);
  return below_10ms.count() != 0 ? std::chrono::nanoseconds(std::chrono::milliseconds(50))
                                 : std::chrono::nanoseconds(kStampSettled);
}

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

ItemFile::ItemFile(fs::path file, platform::WriteFaults faults)
    : file_(std::move(file)), faults_(std::move(faults)) {}

bool ItemFile::stamp_vouches_for_known(const std::optional<platform::FileStamp>& before,
                                       const fs::path& displaced) const {
  // Unchanged by its whole stamp (the change time included) right before it was moved aside, and
  // that stamp decides: a write in place since would have moved its times on. (A write within
  // the same step as the last change came before drift() read the bytes, as every save asks it
  // first.)
  if (!before || !(*before == known_.stamp) || known_.stamp.index == 0) return false;
  const auto last = std::max(known_.stamp.modified, known_.stamp.changed);
  if (!(last + stamp_step(last) < std::chrono::system_clock::now())) return false;
  // The file moved aside is that same file, its size and modification time as they were (its
  // change time is the move's).
  platform::FileStamp stamp;
  return !platform::stamp_file(displaced, stamp) && stamp.volume == before->volume &&
         stamp.index == before->index && stamp.size == before->size &&
         stamp.modified == before->modified;
}

void ItemFile::remember(const platform::FileStamp& stamp, std::string_view bytes) {
  known_.exists = true;
  known_.stamp = stamp;
  const auto last = std::max(stamp.modified, stamp.changed);
  known_.stamp_decides = last + stamp_step(last) < std::chrono::system_clock::now();
  known_.size = bytes.size();
  known_.hash = std::hash<std::string_view>{}(bytes);
}

ItemFileRead ItemFile::read_and_remember(std::string* bytes_read) {
  keep_before_replace_.reset();
  kept_as_.reset();
  // The stamp before the bytes: a change between the two makes the next drift() read again.
  // The file behind the links is read, so that what is trusted below is what was read.
  fs::path resolved = file_;
  if (resolve_links(resolved)) resolved = file_;
  platform::FileStamp stamp;
  const std::error_code stamped = platform::stamp_file(resolved, stamp);
  std::string bytes;
  ItemFileRead read = read_item_file_bytes(resolved, bytes);
  if (bytes_read) *bytes_read = bytes;
  if (read.state == ItemFileState::missing) {
    known_ = Known{};
  } else {
    remember(stamped ? platform::FileStamp{} : stamp, bytes);
  }
  trusted_.reset();
  if (read.state == ItemFileState::loaded && !stamped) {
    trusted_ = TrustedTarget{resolved, stamp.volume, stamp.index};
  }
  too_large_ = read.too_large;
  if (read.state == ItemFileState::unusable) keep_before_replace_ = KeptBecause::unusable;
  if (read.write_back_fills_names) keep_before_replace_ = KeptBecause::names_filled;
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
      // Not even a look was possible: what the file holds now cannot be told, so it counts as
      // changed and is not written over unseen.
      return FileDrift::changed;
    }
    if (!known_.exists) return FileDrift::changed;
    if (stamp == known_.stamp && known_.stamp_decides) return FileDrift::same;
    std::string bytes;
    bool too_large = false;
    if (!read_whole_file(file_, bytes, kItemFileLimit, &too_large).ok()) {
      // Held open by another program: only the stamp (with the change time) can tell. Too
      // large to read: nothing can.
      if (too_large) return FileDrift::changed;
      return stamp == known_.stamp ? FileDrift::same : FileDrift::changed;
    }
    if (bytes.size() != known_.size || std::hash<std::string_view>{}(bytes) != known_.hash) {
      return FileDrift::changed;
    }
    remember(stamp, bytes);  // touched, or copied over with the same bytes
    return FileDrift::same;
  } catch (const std::exception&) {
    // Too big to hold, for one: what it holds cannot be told.
    return FileDrift::changed;
  }
}

std::vector<LaunchItem> ItemFile::load(ItemSaveResult* write_back, ItemFileRead* read) {
  std::string bytes;
  ItemFileRead found = read_and_remember(&bytes);
  if (found.too_large && write_back) {
    write_back->status = Status::from_error(std::make_error_code(std::errc::file_too_large));
    write_back->too_large = true;
  }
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

// The most copies of the item file kept beside it: older ones are removed to make room.
constexpr std::size_t kMostKeptCopies = 20;

// One of the copies kept beside the item file: name.bak (number 0), name.bak1, name.bak2, ...
struct KeptName {
  fs::path path;
  unsigned long number = 0;
  bool own_file = false;  // a regular file of the user's, which may be read and removed
  fs::file_time_type written;
  std::uintmax_t size = 0;
};

// The names beside the item file that its copies take, with what each is.
std::vector<KeptName> kept_names(const fs::path& folder, const std::string& base) {
  std::vector<KeptName> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = path_to_utf8(entry.path().filename());
    if (!name.starts_with(base)) continue;
    const std::string digits = name.substr(base.size());
    if (digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    KeptName kept{entry.path(), digits.empty() ? 0 : std::stoul(digits), false, {}, 0};
    platform::Ownership owner;
    if (entry.is_regular_file(error) && !entry.is_symlink(error) &&
        !platform::ownership_of(entry.path(), owner) && owner.own) {
      kept.own_file = true;
      kept.written = entry.last_write_time(error);
      kept.size = entry.file_size(error);
    }
    names.push_back(std::move(kept));
  }
  return names;
}

// Copies the item file as it is beside it under the first free name of name.bak, name.bak1,
// name.bak2, ... so that replacing it loses nothing. Nothing is kept for a file that is gone or
// for a folder, which the write cannot replace anyway. kept receives the copy's path; when a
// copy with the same bytes is there already (another writer put back what an earlier save left
// out), that copy is the one kept and reused is set. Of the user's own copies the oldest are
// removed so that at most kMostKeptCopies stay. A file behind a symbolic link that lies outside
// the list's folder, or a file that is not the user's own, is not copied there (its content
// would land where others may read it): foreign receives its path and nothing is written.
Status keep_copy(const fs::path& file, std::optional<fs::path>& kept, bool& reused,
                 std::optional<fs::path>& foreign) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::directory) {
    return {};
  }
  fs::path resolved = file;
  if ((error = resolve_links(resolved))) return Status::from_error(error);
  platform::Ownership owner;
  const fs::path list_folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  const fs::path its_folder =
      resolved.parent_path().empty() ? fs::path(".") : resolved.parent_path();
  if (platform::ownership_of(resolved, owner) || !owner.own ||
      !fs::equivalent(list_folder, its_folder, error) || error) {
    foreign = resolved;
    return Status::from_error(std::make_error_code(std::errc::operation_not_permitted));
  }
  // Read once: the names are looked at without reading the file again for each.
  std::string bytes;
  if (Status read = read_whole_file(resolved, bytes, kItemFileLimit); !read.ok()) return read;
  const std::string base = path_to_utf8(file.filename()) + ".bak";
  std::vector<KeptName> names = kept_names(list_folder, base);
  for (const KeptName& name : names) {
    std::string held;
    if (name.own_file && name.size == bytes.size() &&
        read_whole_file(name.path, held, kItemFileLimit).ok() && held == bytes) {
      kept = name.path;
      reused = true;
      return {};
    }
  }
  std::vector<const KeptName*> own;
  for (const KeptName& name : names) {
    if (name.own_file) own.push_back(&name);
  }
  std::sort(own.begin(), own.end(), [](const KeptName* a, const KeptName* b) {
    return a->written != b->written ? a->written < b->written : a->number < b->number;
  });
  std::vector<unsigned long> taken;
  for (std::size_t i = 0; i < own.size() && own.size() - i >= kMostKeptCopies; ++i) {
    platform::remove_file(own[i]->path);  // the oldest copies make room for the new one
  }
  std::error_code still;
  for (const KeptName& name : names) {
    if (fs::symlink_status(name.path, still).type() != fs::file_type::not_found) {
      taken.push_back(name.number);
    }
  }
  std::sort(taken.begin(), taken.end());
  unsigned long number = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The first number that no name takes.
    for (const unsigned long used : taken) {
      if (used == number) ++number;
    }
    const fs::path candidate =
        list_folder / path_from_utf8(number == 0 ? base : base + std::to_string(number));
    // The copy is created exclusively: a name taken meanwhile fails with "file exists" and the
    // next free one is tried.
    error = write_new_file(candidate, bytes, resolved);
    if (!error) {
      kept = candidate;
      return {};
    }
    if (error != std::errc::file_exists) return Status::from_error(error);
    ++number;
  }
  return Status::from_error(std::make_error_code(std::errc::file_exists));
}

}  // namespace

ItemSaveResult ItemFile::save(const std::vector<LaunchItem>& items) {
  ItemSaveResult result;
  try {
    if (too_large_) {
      // Never read, so never copied: it stays as it is until it is gone or replaced.
      platform::FileStamp stamp;
      if (platform::stamp_file(file_, stamp) != std::errc::no_such_file_or_directory) {
        result.status = Status::from_error(std::make_error_code(std::errc::file_too_large));
        result.too_large = true;
        return result;
      }
      too_large_ = false;
    }
    if (keep_before_replace_ && !kept_as_) {
      // Never replace the file before a copy of it is safe.
      std::optional<fs::path> foreign;
      kept_reused_ = false;
      if (Status kept = keep_copy(file_, kept_as_, kept_reused_, foreign); !kept.ok()) {
        result.status = std::move(kept);
        if (foreign) result.not_kept = path_to_utf8(*foreign);
        return result;
      }
    }
    const std::string bytes = format_item_file(items);
    LinkCheck links{.trusted = trusted_ ? &*trusted_ : nullptr, .refused = {}, .written = {}};
    // The file replaced must be the one last read or written, to its bytes.
    ReplaceCheck check;
    if (known_.exists) {
      check.is_known = [this, &check](const fs::path& displaced) {
        if (stamp_vouches_for_known(check.before, displaced)) return true;
        try {
          std::string held;
          return read_whole_file(displaced, held, kItemFileLimit).ok() &&
                 held.size() == known_.size && std::hash<std::string_view>{}(held) == known_.hash;
        } catch (const std::exception&) {
          return false;  // what cannot be looked at counts as another's
        }
      };
    }
    result.status = write_file_safely(file_, bytes, faults_, &links, &check);
    if (links.refused) result.refused_link = links.refused;
    result.changed_elsewhere = check.changed;
    if (result.status.ok()) {
      platform::FileStamp stamp;
      // A stamp that cannot be taken never matches: the next drift() compares the bytes.
      if (platform::stamp_file(links.written, stamp)) {
        stamp = {};
        trusted_.reset();
      } else {
        trusted_ = TrustedTarget{links.written, stamp.volume, stamp.index};
      }
      remember(stamp, bytes);
    }
    if (result.status.ok() && keep_before_replace_) {
      // A copy with these bytes was kept and reported before: no second copy, no second notice.
      if (kept_as_ && !kept_reused_) {
        result.kept = KeptCopy{*keep_before_replace_, path_to_utf8(*kept_as_)};
      }
      keep_before_replace_.reset();
      kept_as_.reset();
    }
  } catch (const std::exception& e) {
    result.status = platform::Status::failure(e.what());
  }
  return result;
}

}  // namespace tessarin
