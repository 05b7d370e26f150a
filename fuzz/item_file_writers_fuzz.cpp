// Drives the item file's check and keep with a sequence that the input spells out: outside
// writes (a read-modify-write adding an item, by rename or in place, arbitrary bytes, a removal),
// some of them landing in the last moment of a save, and own saves as the window makes them
// (drift first, the file's list taken in when it changed). Checks that no item written from
// outside is lost to an own save, that the file holds a valid list after every own save that
// wrote, and that a file that could not be read is kept beside before a save replaces it. Each
// op takes one byte; arbitrary bytes take a length byte and that many input bytes, so that
// inputs beyond 4 KB write longer files. Writes files in a scratch folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "storage/item_file.h"

using namespace tessarin;
namespace fs = std::filesystem;

namespace {

// The names of the items a file holds now; nothing when it holds no list.
std::set<std::string> names_in(const fs::path& file, bool& valid) {
  const ItemFileRead read = read_item_file(file);
  valid = read.state == ItemFileState::loaded;
  std::set<std::string> names;
  for (const LaunchItem& item : read.items) names.insert(item.name);
  return names;
}

// An outside writer's read-modify-write: the file's list with one more item, written by a
// rename or in place. Over a file that holds no list it starts a new one.
void add_outside(const fs::path& file, const std::string& name, bool in_place) {
  std::vector<LaunchItem> items = read_item_file(file).items;
  items.push_back({name, "file", "/outside/" + name});
  const std::string bytes = format_item_file(items);
  const fs::path target = in_place ? file : file.parent_path() / "outside.tmp";
  fuzz::ScratchFile::write_to(target, bytes);
  if (!in_place) fs::rename(target, file);
}

// Every file beside the list whose name starts with the list's and is not the list itself.
std::vector<std::string> copies_beside(const fs::path& file) {
  std::vector<std::string> copies;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name != file.filename().string() && name.rfind(file.filename().string() + ".bak", 0) == 0) {
      copies.push_back(fuzz::ScratchFile::read_from(entry.path()));
    }
  }
  return copies;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch("shortcuts.json");
  const fs::path& file = scratch.path();
  for (const auto& entry : fs::directory_iterator(file.parent_path())) fs::remove(entry.path());
  scratch.write(format_item_file(std::vector<LaunchItem>{{"own0", "file", "/own/0"}}));

  // The outside write that the next save's last moment makes, if any.
  std::string last_moment;
  platform::WriteFaults faults;
  faults.fail_rename = [&] {
    if (!last_moment.empty()) add_outside(file, last_moment, /*in_place=*/false);
    last_moment.clear();
    return false;
  };
  ItemFile item_file(file, faults);
  std::vector<LaunchItem> own = item_file.load();
  int outside_count = 0;
  int own_count = 1;
  std::set<std::string> outside_written;  // outside items that were in the file at some point

  for (std::size_t at = 0; at < size; ++at) {
    const unsigned op = data[at] % 6;
    if (op == 0 || op == 1) {
      const std::string name = "o" + std::to_string(outside_count++);
      add_outside(file, name, op == 1);
      outside_written.insert(name);
    } else if (op == 2 && at + 1 < size) {
      // Arbitrary bytes in the file's place, in place.
      const std::size_t length = std::min<std::size_t>(size - at - 2, data[at + 1] * 64u);
      const std::string bytes(reinterpret_cast<const char*>(data + at + 2), length);
      bool valid = false;
      const std::set<std::string> before = names_in(file, valid);
      scratch.write(bytes);
      bool now_valid = false;
      const std::set<std::string> after = names_in(file, now_valid);
      // The outside writer itself dropped what the bytes do not hold: no save's fault.
      for (const std::string& name : before) {
        if (!after.contains(name)) outside_written.erase(name);
      }
      at += 1 + length;
    } else if (op == 3) {
      // Removed: a sync client's moment without the file, or a user's rm. Its items go with it.
      bool valid = false;
      for (const std::string& name : names_in(file, valid)) outside_written.erase(name);
      fs::remove(file);
    } else {
      // An own change and its save, as the window makes it; op 5 has an outside write land in
      // the save's last moment.
      if (op == 5) {
        last_moment = "o" + std::to_string(outside_count++);
        outside_written.insert(last_moment);
      }
      bool was_valid = false;
      const std::set<std::string> on_disk = names_in(file, was_valid);
      const std::string before_bytes = fs::exists(file) ? scratch.read() : std::string();
      if (item_file.drift() == FileDrift::changed) {
        const ItemFileRead read = item_file.reread();
        if (read.state == ItemFileState::loaded) own = read.items;
      }
      const std::string name = "own" + std::to_string(own_count++);
      own.push_back({name, "file", "/own/" + name});
      const ItemSaveResult saved = item_file.save(own);
      last_moment.clear();
      bool valid = false;
      const std::set<std::string> now = names_in(file, valid);
      if (saved.status.ok()) {
        fuzz::check(valid, "a save left a file that holds no list");
        if (!was_valid && !before_bytes.empty()) {
          bool found = false;
          for (const std::string& copy : copies_beside(file)) found = found || copy == before_bytes;
          fuzz::check(found, "an unreadable file was replaced without a copy kept beside");
        }
      } else {
        // Not written: an outside write landed; the window takes the file's list in next time.
        own.pop_back();
        if (saved.changed_elsewhere) {
          const ItemFileRead read = item_file.reread();
          if (read.state == ItemFileState::loaded) own = read.items;
        }
      }
    }
    // Nothing written from outside is lost: every outside item still meant to be there is.
    bool valid = false;
    const std::set<std::string> now = names_in(file, valid);
    if (valid || !fs::exists(file)) {
      for (const std::string& name : outside_written) {
        if (fs::exists(file)) fuzz::check(now.contains(name), "an outside item was lost");
      }
    }
  }
  return 0;
}
