// The safe save: a whole file replaced in one step, so that a crash never leaves half of it.
#include "platform/files/safe_file.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <random>
#include <type_traits>

#include "platform/base/paths.h"
#include "platform/files/file_system.h"

namespace tessarin::platform {

namespace fs = std::filesystem;

namespace {

std::error_code code_of(std::errc e) {
  return std::make_error_code(e);
}

bool fault(const std::function<bool()>& hook) {
  return hook && hook();
}

std::error_code write_all(int fd, std::string_view bytes, const WriteFaults& faults) {
  if (fault(faults.fail_write)) return code_of(std::errc::io_error);
  while (!bytes.empty()) {
    const long long written = write_some(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (interrupted()) continue;
      return last_error();
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

// Writes, flushes and closes fd; the descriptor is closed whatever happens.
std::error_code finish_file(int fd, std::string_view bytes, const WriteFaults& faults) {
  std::error_code error = write_all(fd, bytes, faults);
  if (!error) {
    if (fault(faults.fail_flush)) {
      error = code_of(std::errc::io_error);
    } else if (flush_to_disk(fd) != 0) {
      error = last_error();
    }
  }
  if (close_file(fd) != 0 && !error) error = last_error();
  return error;
}

// Temporary files are named after their target: its file name, ".tmp", and six of these.
constexpr std::string_view kTemporaryLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kTemporaryRandomLength = 6;

fs::path::string_type temporary_prefix(const fs::path& target) {
  fs::path::string_type prefix = target.filename().native();
  for (const char c : std::string_view(".tmp")) prefix += static_cast<fs::path::value_type>(c);
  return prefix;
}

bool is_temporary_of(const fs::path& target, const fs::path& candidate) {
  const fs::path::string_type prefix = temporary_prefix(target);
  const fs::path::string_type name = candidate.filename().native();
  if (name.size() != prefix.size() + kTemporaryRandomLength || !name.starts_with(prefix)) {
    return false;
  }
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](fs::path::value_type c) {
                       using Unit = std::make_unsigned_t<fs::path::value_type>;
                       return static_cast<Unit>(c) < 0x80 &&
                              kTemporaryLetters.find(static_cast<char>(c)) !=
                                  std::string_view::npos;
                     });
}

// A temporary file's name beside target, picked at random (not yet taken, most likely).
fs::path temporary_name(const fs::path& target) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, kTemporaryLetters.size() - 1);
  fs::path::string_type name = temporary_prefix(target);
  for (std::size_t i = 0; i < kTemporaryRandomLength; ++i) {
    name += static_cast<fs::path::value_type>(kTemporaryLetters[pick(random)]);
  }
  return target.parent_path() / name;
}

// A new, empty file beside target whose name starts with target's name; fd receives it.
std::error_code create_temporary(const fs::path& target, unsigned mode, fs::path& temporary,
                                 int& fd) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporary_name(target);
    fd = create_exclusive(temporary, mode);
    if (fd >= 0) return {};
    if (const std::error_code error = last_error(); error != std::errc::file_exists) return error;
  }
  return code_of(std::errc::file_exists);
}

// True when a write may go through the link at given to target: another user who can change
// the link's folder must not make the write land in a file of the user's elsewhere.
bool link_allowed(const fs::path& target, const LinkCheck* links) {
  Ownership folder;
  const fs::path parent = target.parent_path().empty() ? fs::path(".") : target.parent_path();
  if (!ownership_of(parent, folder) && folder.closed) return true;
  if (links == nullptr || links->trusted == nullptr) return false;
  FileStamp stamp;
  return target.lexically_normal() == links->trusted->path.lexically_normal() &&
         !stamp_file(target, stamp) && stamp.volume == links->trusted->volume &&
         stamp.index == links->trusted->index;
}

// Puts the written temporary file in target's place only when target is still what check
// knows. handled is cleared where the file system cannot do this in one step: the caller then
// replaces as usual. The temporary file is gone afterwards, except where swapping back failed:
// then it holds the other program's file and is renamed to name.displacedXXXXXX beside it.
std::error_code replace_checked(const fs::path& temporary, const fs::path& target,
                                ReplaceCheck& check, bool& handled) {
  handled = true;
  const auto refuse = [&check] {
    check.changed = true;
    return code_of(std::errc::resource_unavailable_try_again);
  };
  std::error_code error = check.is_known ? exchange_files(temporary, target)
                                         : code_of(std::errc::no_such_file_or_directory);
  if (error == std::errc::no_such_file_or_directory) {
    // Known as missing, or removed since: written anew, but never over a file that appeared.
    error = rename_without_replacing(temporary, target);
    if (error == std::errc::operation_not_supported) {
      handled = false;
      return {};
    }
    if (error) remove_file(temporary);
    return error == std::errc::file_exists ? refuse() : error;
  }
  if (error == std::errc::operation_not_supported) {
    handled = false;
    return {};
  }
  if (error) {
    remove_file(temporary);
    return error;
  }
  // The temporary name now holds the file that stood in target's place; what cannot be looked
  // at counts as another's.
  bool known = false;
  try {
    known = check.is_known(temporary);
  } catch (const std::exception&) {
    known = false;
  }
  if (known) {
    remove_file(temporary);
    return {};
  }
  if ((error = exchange_files(temporary, target))) {
    // The other file cannot go back: it stays beside, under a name that no tidying removes.
    fs::path::string_type name = temporary.filename().native();
    name.replace(target.filename().native().size(), 4, fs::path(".displaced").native());
    std::error_code ignored;
    fs::rename(temporary, temporary.parent_path() / name, ignored);
    return error;
  }
  remove_file(temporary);
  return refuse();
}

std::error_code replace_safely(const fs::path& given, std::string_view bytes,
                               const WriteFaults& faults, LinkCheck* links, ReplaceCheck* check) {
  fs::path target = given;
  if (std::error_code error = resolve_links(target)) return error;
  if (target != given && !link_allowed(target, links)) {
    if (links) links->refused = RefusedLink{given, target};
    return code_of(std::errc::operation_not_permitted);
  }
  if (links) links->written = target;

  // A path without a file name ("", "dir/", "..") names no file that could be replaced.
  const fs::path name = target.filename();
  if (target.empty()) return code_of(std::errc::no_such_file_or_directory);
  if (name.empty() || name == "." || name == "..") return code_of(std::errc::is_a_directory);

  FileInfo info;
  if (std::error_code error = probe_target(target, info)) return error;

  // A new file gets the permissions a plain create would give it (0666 less the umask); a
  // replacement starts private and then takes the old file's permissions.
  fs::path temporary;
  int fd = -1;
  if (std::error_code error = create_temporary(target, info.exists ? 0600 : 0666, temporary, fd)) {
    return error;
  }
  std::error_code error;
  if (info.exists) error = give_attributes(fd, info);
  if (error) {
    close_file(fd);
  } else {
    error = finish_file(fd, bytes, faults);
  }
  if (!error && fault(faults.fail_rename)) error = code_of(std::errc::io_error);
  if (error) {
    remove_file(temporary);
    return error;
  }
  // A failed replace removes the temporary file itself, unless that holds the only copy left.
  // The replaced file may stand for a moment under a second temporary name, which a crash would
  // leave for remove_stale_temporaries.
  bool handled = false;
  if (check) {
    // The last look before the exchange: what is_known may trust of the file by its stamp.
    FileStamp before;
    check->before = stamp_file(target, before) ? std::nullopt : std::optional<FileStamp>(before);
  }
  if (check && (error = replace_checked(temporary, target, *check, handled))) return error;
  // Where the file system cannot exchange, the system's replace may still let the old file be
  // looked at before it is let go (Windows).
  if (!handled && (error = replace_file(temporary, target, temporary_name(target),
                                        check ? check->is_known : nullptr,
                                        check ? &check->changed : nullptr))) {
    return error;
  }
  flush_folder(target.parent_path());
  return {};
}

}  // namespace

std::error_code resolve_links(fs::path& file) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (status.type() != fs::file_type::symlink) return {};
    fs::path next = fs::read_symlink(file, error);
    if (error) return error;
    file = next.is_absolute() ? next : file.parent_path() / next;
  }
  return code_of(std::errc::too_many_symbolic_link_levels);
}

Status write_file_safely(const fs::path& target, std::string_view bytes, const WriteFaults& faults,
                         LinkCheck* links, ReplaceCheck* check) {
  try {
    return Status::from_error(replace_safely(target, bytes, faults, links, check));
  } catch (const std::exception& e) {
    return Status::failure(e.what());
  }
}

void remove_stale_temporaries(const fs::path& target, std::chrono::seconds min_age) {
  try {
    fs::path resolved = target;
    if (resolve_links(resolved)) return;
    const fs::path folder = resolved.parent_path().empty() ? fs::path(".") : resolved.parent_path();
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    // Without the target a temporary file may hold the only copy of its content: keep them all.
    if (!fs::exists(resolved, error) || error) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      if (!is_temporary_of(resolved, entry.path()) || !entry.is_regular_file(error)) continue;
      const auto written = entry.last_write_time(error);
      if (!error && now - written >= min_age) remove_file(entry.path());
    }
  } catch (const std::exception&) {
    // Tidying up is best effort: a leftover file harms nothing.
  }
}

static std::error_code read_whole_file_code(const fs::path& file, std::string& bytes,
                                            std::uint64_t limit) {
  bytes.clear();
  const int fd = open_for_read(file);
  if (fd < 0) return last_error();
  std::error_code error = check_regular(fd);
  std::uint64_t size = 0;
  if (!error) error = size_of(fd, size);
  if (!error && size > limit) error = code_of(std::errc::file_too_large);
  char buffer[65536];
  while (!error) {
    const long long count = read_some(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (interrupted()) continue;
      error = last_error();
    } else if (count == 0) {
      break;
    } else if (bytes.size() + static_cast<std::size_t>(count) > limit) {
      error = code_of(std::errc::file_too_large);  // grown since its size was looked at
    } else {
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
  }
  close_file(fd);
  if (error) bytes.clear();
  return error;
}

Status read_whole_file(const fs::path& file, std::string& bytes, std::uint64_t limit,
                       bool* too_large) {
  const std::error_code error = read_whole_file_code(file, bytes, limit);
  if (too_large) *too_large = error == std::errc::file_too_large;
  return Status::from_error(error);
}

std::error_code write_new_file(const fs::path& to, std::string_view bytes, const fs::path& like) {
  FileInfo info;
  probe_target(like, info);
  // Created private, then given the original's permissions, so its content is never more
  // widely readable than the original's.
  const int fd = create_exclusive(to, 0600);
  if (fd < 0) return last_error();
  std::error_code error;
  if (info.exists) error = give_attributes(fd, info);
  if (error) {
    close_file(fd);
  } else {
    error = finish_file(fd, bytes, {});
  }
  if (error) remove_file(to);
  return error;
}

std::error_code copy_to_new_file(const fs::path& from, const fs::path& to) {
  try {
    std::string bytes;
    if (std::error_code error = read_whole_file_code(from, bytes, UINT64_MAX)) return error;
    return write_new_file(to, bytes, from);
  } catch (const std::exception&) {
    return code_of(std::errc::not_enough_memory);
  }
}

}  // namespace tessarin::platform
