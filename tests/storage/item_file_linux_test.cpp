// Item file cases that only a POSIX file system can set up.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>

#include "storage/item_file.h"
#include "temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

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
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->file, file_.string());
  EXPECT_FALSE(result.failure->reason.empty());
  EXPECT_TRUE(fs::is_fifo(file_));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
}

}  // namespace
}  // namespace tessarin
