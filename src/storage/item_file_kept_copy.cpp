// The copies of the item file kept beside it (name.bak, name.bak1, ...) before a save replaces
// a file whose content the new list would not carry; the oldest of them make room.
#include <algorithm>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files/file_system.h"
#include "platform/files/safe_file.h"
#include "storage/item_file_parts.h"

namespace tessarin {

namespace fs = std::filesystem;
using platform::kItemFileLimit;
using platform::path_from_utf8;
using platform::path_to_utf8;
using platform::read_whole_file;
using platform::resolve_links;
using platform::Status;
using platform::write_new_file;

namespace {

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

}  // namespace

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

}  // namespace tessarin
