// The item file of one run: its exact writing, the saves that replace it only when it is still
// the file last read or written, and the look that tells when another writer changed it.
#include "storage/item_file.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <system_error>
#include <utility>
#include <vector>

#include "storage/item_file_parts.h"
#include "storage/json.h"

namespace tessarin {

namespace fs = std::filesystem;
using platform::kItemFileLimit;
using platform::LinkCheck;
using platform::path_to_utf8;
using platform::read_whole_file;
using platform::ReplaceCheck;
using platform::resolve_links;
using platform::Status;
using platform::TrustedTarget;
using platform::write_file_safely;

namespace {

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
