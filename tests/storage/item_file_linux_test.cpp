// Item file cases that rest on POSIX file systems: named pipes, permission bits.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

#include "storage/item_file.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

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

}  // namespace
}  // namespace tessarin
