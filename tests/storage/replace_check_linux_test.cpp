// The check at the moment of replacing: the old file is exchanged for the new one in one step,
// looked at, and swapped back when another writer's file had landed in its place. Also a stress
// of it: a second writer making read-modify-writes while saves are made, nothing it wrote lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/safe_file.h"
#include "storage/item_file.h"
#include "support/outside_writer.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

namespace fs = std::filesystem;
using namespace tessarin::platform;  // NOLINT: the file calls and limits under test

using ReplaceCheckTest = FolderTest;

TEST_F(ReplaceCheckTest, TheFileReplacedIsLookedAtAndSwappedBackWhenItIsNotTheOneKnown) {
  const fs::path file = folder_ / "list.json";
  for (const bool known : {true, false}) {
    SCOPED_TRACE(known);
    write_bytes(file, "old");
    ReplaceCheck check;
    fs::path looked_at;
    check.is_known = [&](const fs::path& displaced) {
      looked_at = displaced;
      return known && read_bytes(displaced) == "old";
    };
    const Status status = write_file_safely(file, "new", {}, nullptr, &check);
    EXPECT_EQ(status.ok(), known);
    EXPECT_EQ(check.changed, !known);
    EXPECT_EQ(read_bytes(file), known ? "new" : "old");
    EXPECT_EQ(looked_at.parent_path(), folder_.path());
    EXPECT_EQ(folder_.names(), std::set<std::string>{"list.json"});  // no temporary file left
  }
  // Known as missing: a file that appeared meanwhile is not replaced.
  ReplaceCheck absent;
  EXPECT_FALSE(write_file_safely(file, "new", {}, nullptr, &absent).ok());
  EXPECT_TRUE(absent.changed);
  EXPECT_EQ(read_bytes(file), "old");
  fs::remove(file);
  EXPECT_TRUE(write_file_safely(file, "new", {}, nullptr, &absent).ok());
  EXPECT_EQ(read_bytes(file), "new");
}

// The last moment again, with the known stamp old enough to be trusted: whatever changed the
// file's bytes is found (by its stamp, the change time included, or by the bytes), and what left
// them as they were lets the save go on.
TEST_F(ReplaceCheckTest, ALastMomentChangeIsFoundByTheStampOrTheBytes) {
  const fs::path file = folder_ / "shortcuts.json";
  const std::string own = format_item_file(std::vector<LaunchItem>{{"a", "file", "/t/a"}});
  const std::string same_size = format_item_file(std::vector<LaunchItem>{{"b", "file", "/t/b"}});
  ASSERT_EQ(own.size(), same_size.size());
  struct Case {
    const char* what;
    std::function<void()> change;
    bool saved;
  };
  const auto in_place_time_put_back = [&](const std::string& bytes) {
    return [&file, bytes] {
      const fs::file_time_type written = fs::last_write_time(file);
      write_bytes(file, bytes);
      fs::last_write_time(file, written);
    };
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, true},
      {"in place, the same size, its time put back", in_place_time_put_back(same_size), false},
      {"in place, the same bytes, its time put back", in_place_time_put_back(own), true},
      {"in place, longer", [&] { write_bytes(file, same_size + " "); }, false},
      {"touched", [&] { fs::last_write_time(file, fs::file_time_type::clock::now()); }, true},
      {"replaced by rename, the same size",
       [&] {
         write_bytes(folder_ / "other", same_size);
         fs::rename(folder_ / "other", file);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(file, own);
    bool write_outside = false;
    WriteFaults faults;
    faults.fail_rename = [&] {
      if (write_outside) c.change();
      return false;
    };
    ItemFile item_file(file, faults);
    item_file.load();
    // Old enough that its stamp decides (a step of the clock, whatever its step).
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    ASSERT_EQ(item_file.drift(), FileDrift::same);
    write_outside = true;
    const ItemSaveResult saved = item_file.save({});
    EXPECT_EQ(saved.status.ok(), c.saved) << saved.status.reason;
    EXPECT_EQ(saved.changed_elsewhere, !c.saved);
    if (!c.saved) EXPECT_NE(read_bytes(file), format_item_file(std::vector<LaunchItem>{}));
    EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
  }
}

TEST_F(ReplaceCheckTest, AnOutsideWriteInTheLastMomentBeforeASaveStaysAndIsReported) {
  const fs::path file = folder_ / "shortcuts.json";
  const std::vector<LaunchItem> own = {{"a", "file", "/t/a"}};
  const std::string outside = format_item_file(std::vector<LaunchItem>{{"b", "file", "/t/b"}});
  write_bytes(file, format_item_file(own));
  // The write lands after the new file is written, just before it is put in place: after any
  // check a caller could make.
  bool write_outside = false;
  WriteFaults faults;
  faults.fail_rename = [&] {
    if (write_outside) write_bytes(file, outside);
    return false;
  };
  ItemFile item_file(file, faults);
  item_file.load();
  write_outside = true;
  ASSERT_EQ(item_file.drift(), FileDrift::same);
  const ItemSaveResult saved = item_file.save({});
  EXPECT_FALSE(saved.status.ok());
  EXPECT_TRUE(saved.changed_elsewhere);
  EXPECT_EQ(read_bytes(file), outside);
  EXPECT_EQ(item_file.drift(), FileDrift::changed);
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
}

// A second writer makes read-modify-writes (each adding one item, the file replaced by a rename)
// while the list is reordered and saved, a change noticed taken in: none of its items is lost.
TEST_F(ReplaceCheckTest, NoOutsideWriteIsLostToSavesMadeMeanwhile) {
  constexpr int kRounds = 300;
  const fs::path file = folder_ / "shortcuts.json";
  write_bytes(file, format_item_file(std::vector<LaunchItem>{{"own", "file", "/t/own"}}));
  const OutsideWriter writer(file, kRounds);
  ItemFile item_file(file);
  std::vector<LaunchItem> items = item_file.load();
  std::mt19937 random(2);
  int refused = 0;
  int saves = 0;
  while (!writer.done()) {
    if (item_file.drift() == FileDrift::changed) {
      const ItemFileRead read = item_file.reread();
      if (read.state == ItemFileState::loaded) items = read.items;
    } else if (items.size() > 1) {
      std::rotate(items.begin(), items.begin() + 1, items.end());
      const ItemSaveResult saved = item_file.save(items);
      ++saves;
      if (saved.changed_elsewhere)
        ++refused;
      else
        EXPECT_TRUE(saved.status.ok()) << saved.status.reason;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 1500));
  }
  EXPECT_EQ(writer.missing(), std::set<std::string>{});
  std::cout << saves << " saves, " << refused << " refused at the moment of replacing\n";
}

}  // namespace
}  // namespace tessarin::testing
