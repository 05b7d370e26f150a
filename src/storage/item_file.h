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
#include "platform/files/file_system.h"
#include "platform/files/safe_file.h"
#include "storage/json.h"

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
  // The normalised list gives a name to an element whose name was empty (nothing else changed
  // that would count as lost).
  bool write_back_fills_names = false;
  // Why an unusable file could not be read (the system's words); empty when its bytes were read
  // but hold no list.
  std::string read_failure;
  platform::Problem read_problem = platform::Problem::other;  // its kind
  // Why bytes that were read hold no list; kind none when the file was not read.
  JsonFault list_fault;
  // The file is larger than kItemFileLimit and was not read: it is never copied nor replaced.
  bool too_large = false;
};

// Strict read: not UTF-8, empty, not JSON, trailing text, a top level other than an array, or
// more than kItemFileLimit bytes make the file unusable. A byte-order mark in front is passed
// over (and not written back).
ItemFileRead read_item_file(const std::filesystem::path& file);

// Why the item file was kept under a new name before a write replaced it.
enum class KeptBecause { unusable, loses_data, names_filled };

struct KeptCopy {
  KeptBecause because;
  std::string path;  // formed like the item file's own path (its folder and the new name), UTF-8
};

struct ItemSaveResult {
  platform::Status status;
  // Set on the save that first replaced a file that had to be kept: where its copy is.
  std::optional<KeptCopy> kept;
  // Set when the save was refused because a symbolic link in the file's place points elsewhere.
  std::optional<platform::RefusedLink> refused_link;
  // Set when the save was refused because the file that had to be kept first is not in the
  // list's folder or not the user's own, so no copy of it was made: its path, UTF-8.
  std::optional<std::string> not_kept;
  // Set when the file is larger than kItemFileLimit: it was not read and is not replaced.
  bool too_large = false;
  // Set when another writer's file landed in its place just before the save would have
  // replaced it: that file stays and nothing was written.
  bool changed_elsewhere = false;
};

// What the item file on disk is next to what was last read from it or written to it.
enum class FileDrift {
  same,     // the same content (or the file is still missing)
  removed,  // it was there and is gone: nothing to follow, the next save writes it anew
  changed,  // another writer changed, replaced or created it
};

// The item file of one run: reads it at start-up and writes it after every change. A file that
// cannot be read, or whose write-back would leave out something it held, is kept beside it
// under a new name before the first write replaces it. It remembers what it last read or wrote
// (a stamp, and a hash of the bytes) so that a change made by another writer is noticed before
// a save would overwrite it.
class ItemFile {
 public:
  explicit ItemFile(std::filesystem::path file, platform::WriteFaults faults = {});

  // Reads and normalises the file; when it held an array, writes the list back at once unless
  // the file holds those bytes already. read, when given, receives what the read found (without
  // the items, which are returned).
  std::vector<LaunchItem> load(ItemSaveResult* write_back = nullptr, ItemFileRead* read = nullptr);
  // Writes items whatever the file on disk holds now: ask drift() first.
  ItemSaveResult save(const std::vector<LaunchItem>& items);

  // Compares the file on disk with what was last read or written: the stamp alone where it can
  // tell, the bytes (read again) where the stamp was taken too close to a write to be trusted.
  // What cannot be told (no look at the file possible, a failure that throws) counts as changed;
  // a file held open so that its bytes cannot be read is judged by its stamp alone.
  FileDrift drift();
  // Reads the file again after it changed, and remembers it as read, whatever it holds; writes
  // nothing. An unusable file, or one whose write-back would leave something out, is kept
  // under a new name before a later save replaces it, as at start-up.
  ItemFileRead reread();

  const std::filesystem::path& file() const { return file_; }

 private:
  // What the file held when it was last read or written.
  struct Known {
    bool exists = false;
    platform::FileStamp stamp;
    // The stamp was taken long enough after the content last changed that a later change in
    // place must change it too; otherwise (within the file system's clock steps) only the bytes
    // can tell.
    bool stamp_decides = false;
    std::size_t size = 0;
    std::size_t hash = 0;
  };
  // Reads the file, remembering its stamp (taken first) and bytes as what it holds now;
  // bytes_read, when given, receives them.
  ItemFileRead read_and_remember(std::string* bytes_read = nullptr);
  void remember(const platform::FileStamp& stamp, std::string_view bytes);
  // True when displaced, the file a save has just moved aside, is by its stamp alone the file
  // known, unchanged: before is its stamp taken right before. Then its bytes need no reading.
  bool stamp_vouches_for_known(const std::optional<platform::FileStamp>& before,
                               const std::filesystem::path& displaced) const;

  std::filesystem::path file_;
  platform::WriteFaults faults_;
  // Set while the file on disk must be copied before it is first replaced.
  std::optional<KeptBecause> keep_before_replace_;
  std::optional<std::filesystem::path> kept_as_;  // that copy, once made
  bool kept_reused_ = false;  // that copy was there before, from an earlier round
  bool too_large_ = false;    // the file was too large to read: it is left as it is
  Known known_;
  // The file last read as a list or written as one, which a symbolic link may lead to.
  std::optional<platform::TrustedTarget> trusted_;
};

}  // namespace tessarin
