// Item file cases that rest on POSIX file systems: named pipes, permission bits, owners and
// symbolic links.
#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "storage/item_file.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class ItemFilePosixTest : public ::testing::Test {
 protected:
  TempFolder folder_;
  fs::path file_ = folder_ / "shortcuts.json";
};

TEST_F(ItemFilePosixTest, UnusableFileThatCannotBeKeptIsNotReplaced) {
  // A named pipe cannot be read as a file, so no copy of it can be made.
  ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());
  const ItemSaveResult result = item_file.save({{"a", "file", "a.exe"}});
  ASSERT_FALSE(result.status.ok());
  EXPECT_FALSE(result.status.reason.empty());
  EXPECT_TRUE(fs::is_fifo(file_));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
}

TEST_F(ItemFilePosixTest, KeptCopyOfAnUnusableFileHasItsPermissions) {
  write_bytes(file_, "{broken");
  fs::permissions(file_, static_cast<fs::perms>(0600));
  ItemFile item_file(file_);
  EXPECT_TRUE(item_file.load().empty());
  ASSERT_TRUE(item_file.save({}).status.ok());
  const fs::path kept = folder_ / "shortcuts.json.bak";
  EXPECT_EQ(read_bytes(kept), "{broken");
  EXPECT_EQ(testing::permissions_of(kept), static_cast<fs::perms>(0600));
}

// Saves over an unusable file, which is kept first.
ItemSaveResult save_over_unusable(const fs::path& file) {
  write_bytes(file, "{broken");
  ItemFile item_file(file);
  item_file.load();
  return item_file.save({});
}

TEST_F(ItemFilePosixTest, TenThousandTakenNamesDoNotStopTheSave) {
  // Folders are no copies of the user's: they are neither removed nor overwritten.
  for (int number = 0; number < 10000; ++number) {
    fs::create_directory(folder_ / testing::kept_copy_name(number));
  }
  const ItemSaveResult saved = save_over_unusable(file_);
  ASSERT_TRUE(saved.status.ok()) << saved.status.reason;
  ASSERT_TRUE(saved.kept);
  EXPECT_EQ(saved.kept->path, (folder_ / "shortcuts.json.bak10000").string());
  EXPECT_EQ(read_bytes(folder_ / "shortcuts.json.bak10000"), "{broken");
  EXPECT_EQ(folder_.names().size(), 10002U);
}

TEST_F(ItemFilePosixTest, AnotherUsersCopiesAreNeitherRemovedNorReused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const auto now = fs::file_time_type::clock::now();
  for (int number = 0; number < 25; ++number) {
    const fs::path copy = folder_ / testing::kept_copy_name(number);
    write_bytes(copy, "{broken");  // the very bytes about to be kept
    fs::last_write_time(copy, now - std::chrono::hours(number + 1));
    ASSERT_EQ(::chown(copy.c_str(), 65534, 65534), 0);
  }
  const ItemSaveResult saved = save_over_unusable(file_);
  ASSERT_TRUE(saved.status.ok()) << saved.status.reason;
  ASSERT_TRUE(saved.kept);
  EXPECT_EQ(saved.kept->path, (folder_ / "shortcuts.json.bak25").string());
  EXPECT_EQ(folder_.names().size(), 27U);
}

// A look at the file that fails for another reason than its absence tells nothing of what the
// file holds now: that counts as a change, so the next save does not write over it unseen.
TEST(ItemFileDriftTest, WhatCannotBeToldCountsAsChanged) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& folder)> obstruct;
  };
  const std::vector<Case> cases = {
      {"the folder is now a file",  // ENOTDIR
       [](const fs::path& folder) {
         fs::remove_all(folder / "list");
         write_bytes(folder / "list", "x");
       }},
      {"the file is now a link loop",  // ELOOP
       [](const fs::path& folder) {
         fs::remove(folder / "list" / "shortcuts.json");
         fs::create_symlink("shortcuts.json", folder / "list" / "shortcuts.json");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    fs::create_directory(folder / "list");
    const fs::path file = folder / "list" / "shortcuts.json";
    write_bytes(file, format_item_file(std::vector<LaunchItem>{{"a", "file", "/t/a"}}));
    ItemFile item_file(file);
    item_file.load();
    ASSERT_EQ(item_file.drift(), FileDrift::same);
    c.obstruct(folder.path());
    EXPECT_EQ(item_file.drift(), FileDrift::changed);
  }
}

// A write in place of the same size whose modification time is put back (cp
// --preserve=timestamps, rsync --inplace -t, touch -r) still moves the change time.
TEST(ItemFileDriftTest, AWriteInPlaceWithItsModificationTimePutBackIsAChange) {
  const TempFolder folder;
  const fs::path file = folder / "shortcuts.json";
  const std::string own = format_item_file(std::vector<LaunchItem>{{"a", "file", "/t/a"}});
  const std::string other = format_item_file(std::vector<LaunchItem>{{"b", "file", "/t/b"}});
  ASSERT_EQ(own.size(), other.size());
  write_bytes(file, own);
  ItemFile item_file(file);
  item_file.load();
  const auto old_time = fs::last_write_time(file) - std::chrono::hours(1);
  fs::last_write_time(file, old_time);
  // Once the stamp has settled, it alone decides: a touch that kept the bytes is no change.
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  ASSERT_EQ(item_file.drift(), FileDrift::same);
  ASSERT_EQ(item_file.drift(), FileDrift::same);

  {
    std::fstream in_place(file, std::ios::in | std::ios::out | std::ios::binary);
    in_place.write(other.data(), static_cast<std::streamsize>(other.size()));
  }
  fs::last_write_time(file, old_time);
  EXPECT_EQ(item_file.drift(), FileDrift::changed);
  EXPECT_EQ(read_bytes(file), other);
}

// A list kept in a folder that others may write (0777, not sticky), its file a symbolic link.
// Which files the save may write, and which it may copy, depends on where the link leads.
TEST(ItemFileLinkTest, LinkIsWrittenThroughOnlyWhereThatIsSafe) {
  struct Case {
    const char* what;
    const char* target;        // where the link points when the list is read, under the test folder
    std::string content;       // the target's content then ("" for none)
    bool nobody_owns = false;  // the target belongs to another user (needs root)
    const char* relinked = nullptr;  // where another user points the link after the read
    bool saved;
    bool link_refused;
    bool not_kept;
  };
  const std::vector<Case> cases = {
      {"own closed folder", "mine/list.json", "[]", false, nullptr, true, false, false},
      {"own closed folder, dangling", "mine/new.json", "", false, nullptr, true, false, false},
      {"open folder, read as the list", "home/list.json", "[]", false, nullptr, true, false, false},
      {"open folder, dangling", "home/new.json", "", false, nullptr, false, true, false},
      {"relinked to a file elsewhere", "mine/list.json", "[]", false, "home/.bashrc", false, true,
       false},
      {"relinked into the shared folder", "mine/list.json", "[]", false, "shared/other.json", false,
       true, false},
      {"unusable file elsewhere", "home/.bashrc", "", false, nullptr, false, false, true},
      {"unusable file in a closed folder", "mine/list.json", "{broken", false, nullptr, false,
       false, true},
      {"another user's unusable file", "shared/theirs.json", "{broken", true, nullptr, false, false,
       true},
  };
  const std::string bashrc = "alias ll='ls -l'\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.nobody_owns && ::geteuid() != 0) {
      std::cout << "skipped (needs root): " << c.what << "\n";
      continue;
    }
    const TempFolder folder;
    for (const auto& [name, mode] : {std::pair{"mine", 0700}, {"home", 0755}, {"shared", 0777}}) {
      fs::create_directory(folder / name);
      fs::permissions(folder / name, static_cast<fs::perms>(mode));
    }
    write_bytes(folder / "home" / ".bashrc", bashrc);
    const fs::path target = folder / c.target;
    if (!c.content.empty()) write_bytes(target, c.content);
    if (c.nobody_owns) ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    const fs::path list = folder / "shared" / "shortcuts.json";
    fs::create_symlink(target, list);
    const std::set<std::string> before = names_in(folder / "shared");

    ItemFile item_file(list);
    item_file.load();
    const fs::path written = c.relinked ? folder / c.relinked : target;
    if (c.relinked) {
      fs::remove(list);
      fs::create_symlink(written, list);
    }
    // What the load wrote back counts for nothing here: the save after it is the one looked at.
    const std::optional<std::string> held =
        fs::exists(written) ? std::optional(read_bytes(written)) : std::nullopt;
    const ItemSaveResult result = item_file.save({{"a", "file", "/bin/a"}});

    EXPECT_EQ(result.status.ok(), c.saved);
    EXPECT_EQ(result.refused_link.has_value(), c.link_refused);
    if (result.refused_link) {
      EXPECT_EQ(result.refused_link->link, list);
      EXPECT_EQ(result.refused_link->target, written);
    }
    EXPECT_EQ(result.not_kept.has_value(), c.not_kept);
    EXPECT_TRUE(fs::is_symlink(list));
    if (c.saved) {
      EXPECT_NE(read_bytes(written).find("/bin/a"), std::string::npos);
    } else if (held) {
      EXPECT_EQ(read_bytes(written), *held);
    } else {
      EXPECT_FALSE(fs::exists(written));
    }
    EXPECT_EQ(read_bytes(folder / "home" / ".bashrc"), bashrc);
    // No copy of anything lands in the shared folder: no .bak, no temporary file.
    EXPECT_EQ(names_in(folder / "shared"), before);
  }
}

}  // namespace
}  // namespace tessarin
