// Safe-save cases that rest on POSIX file systems: permission bits, the umask, symbolic links.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <set>
#include <string>

#include "platform/files/file_system.h"
#include "platform/files/safe_file.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::permissions_of;
using testing::read_bytes;
using testing::write_bytes;

using platform::LinkCheck;
using platform::ReplaceCheck;
using platform::Status;
using platform::TrustedTarget;
using platform::write_file_safely;
using SafeFileTest = testing::FolderTest;

TEST_F(SafeFileTest, CreatesNewFileWithPermissionsOfAPlainCreate) {
  // The umask belongs to the whole process, so it is put back right after the save and before the
  // ASSERT, which returns from the test on failure and would leave 027 in force for later tests.
  const mode_t old_mask = ::umask(027);
  const fs::path file = folder_ / "new.json";
  const auto failure = platform::write_file_safely(file, "[]");
  ::umask(old_mask);
  ASSERT_TRUE(failure.ok()) << failure.reason;
  EXPECT_EQ(read_bytes(file), "[]");
  // A plain create asks for 0666 and the umask takes bits away: 0666 & ~027 = 0640. A temporary
  // file kept at the 0600 that mkstemp gives would fail here.
  EXPECT_EQ(permissions_of(file), static_cast<fs::perms>(0640));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"new.json"});
}

TEST_F(SafeFileTest, ReplacementKeepsTheOldPermissions) {
  // A create would not give 0604 or 0666 under a usual umask of 022 (0666 becomes 0644), so these
  // two show that the mode is carried over from the old file.
  for (const unsigned mode : {0600u, 0640u, 0604u, 0666u}) {
    const fs::path file = folder_ / "kept.json";
    write_bytes(file, "old");
    fs::permissions(file, static_cast<fs::perms>(mode));
    const auto failure = platform::write_file_safely(file, "new");
    ASSERT_TRUE(failure.ok()) << failure.reason;
    EXPECT_EQ(read_bytes(file), "new");
    EXPECT_EQ(permissions_of(file), static_cast<fs::perms>(mode)) << std::oct << mode;
    fs::remove(file);
  }
}

TEST_F(SafeFileTest, SymbolicLinkIsFollowedAndStays) {
  // Into a folder of the user's that is closed to others: a link there may be written through.
  fs::create_directory(folder_ / "real");
  // Set outright, because create_directory leaves the mode to the umask: 022 would give 0755,
  // which is open to others.
  fs::permissions(folder_ / "real", static_cast<fs::perms>(0700));
  write_bytes(folder_ / "real" / "items.json", "old");
  fs::permissions(folder_ / "real" / "items.json", static_cast<fs::perms>(0600));
  // A chain: link -> relative link in the same folder -> file in another folder.
  fs::create_symlink("real/items.json", folder_ / "middle");
  fs::create_symlink("middle", folder_ / "shortcuts.json");

  ASSERT_TRUE(platform::write_file_safely(folder_ / "shortcuts.json", "new").ok());
  // Renaming the new file over the name that was passed in would turn the link into a plain file,
  // so the save has to work at the end of the chain.
  EXPECT_TRUE(fs::is_symlink(folder_ / "shortcuts.json"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "middle"));
  EXPECT_EQ(read_bytes(folder_ / "real" / "items.json"), "new");
  EXPECT_EQ(permissions_of(folder_ / "real" / "items.json"), static_cast<fs::perms>(0600));
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"middle", "real", "shortcuts.json"}));
  EXPECT_EQ(fs::directory_entry(folder_ / "real" / "items.json").exists(), true);
  // One entry means that no temporary file stayed beside the real target, where the listing of the
  // outer folder would not show it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), fs::directory_iterator()), 1);
}

TEST_F(SafeFileTest, DanglingLinkCreatesTheFileItPointsTo) {
  // The link's relative target is looked up in the folder of the link, so here folder_ itself is
  // the one closed to others.
  fs::permissions(folder_.path(), static_cast<fs::perms>(0700));
  fs::create_symlink("target.json", folder_ / "link.json");
  ASSERT_TRUE(platform::write_file_safely(folder_ / "link.json", "[]").ok());
  EXPECT_TRUE(fs::is_symlink(folder_ / "link.json"));
  EXPECT_EQ(read_bytes(folder_ / "target.json"), "[]");
}

TEST_F(SafeFileTest, LinkIntoAFolderOpenToOthersIsRefusedAndNamed) {
  // The folder the link points into is readable by others (0755), as a home folder often is.
  fs::create_directory(folder_ / "home");
  fs::permissions(folder_ / "home", static_cast<fs::perms>(0755));
  write_bytes(folder_ / "home" / ".bashrc", "echo hi\n");
  fs::create_symlink(folder_ / "home" / ".bashrc", folder_ / "settings.json");

  LinkCheck links;
  const Status status = write_file_safely(folder_ / "settings.json", "{}", {}, &links);
  ASSERT_FALSE(status.ok());
  ASSERT_TRUE(links.refused);
  EXPECT_EQ(links.refused->link, folder_ / "settings.json");
  EXPECT_EQ(links.refused->target, folder_ / "home" / ".bashrc");
  EXPECT_EQ(read_bytes(folder_ / "home" / ".bashrc"), "echo hi\n");
  EXPECT_TRUE(fs::is_symlink(folder_ / "settings.json"));

  // The same file, named as trusted (what was read last time), is written through.
  platform::FileStamp stamp;
  // False means no error. The volume and index of the stamp go into the trust beside the path, so
  // it names the file itself and not just a place.
  ASSERT_FALSE(platform::stamp_file(folder_ / "home" / ".bashrc", stamp));
  const TrustedTarget trusted{folder_ / "home" / ".bashrc", stamp.volume, stamp.index};
  LinkCheck allowed{.trusted = &trusted, .refused = {}, .written = {}};
  ASSERT_TRUE(write_file_safely(folder_ / "settings.json", "{}", {}, &allowed).ok());
  EXPECT_EQ(allowed.written, folder_ / "home" / ".bashrc");
  EXPECT_EQ(read_bytes(folder_ / "home" / ".bashrc"), "{}");
}

TEST_F(SafeFileTest, LinkLoopFailsWithoutThrowing) {
  fs::create_symlink("b", folder_ / "a");
  fs::create_symlink("a", folder_ / "b");
  const auto failure = platform::write_file_safely(folder_ / "a", "x");
  ASSERT_FALSE(failure.ok());
  // The link a leads to b and b back to a, so following never ends, and the save hands back the
  // system's ELOOP as a status.
  EXPECT_EQ(failure.reason, std::strerror(ELOOP));
  EXPECT_EQ(folder_.names(), (std::set<std::string>{"a", "b"}));
}

TEST_F(SafeFileTest, CopyToNewFileKeepsPermissions) {
  const fs::path from = folder_ / "from";
  write_bytes(from, "private");
  fs::permissions(from, static_cast<fs::perms>(0600));
  ASSERT_FALSE(platform::copy_to_new_file(from, folder_ / "copy"));
  EXPECT_EQ(read_bytes(folder_ / "copy"), "private");
  // With default permissions the copy would be 0644 under a umask of 022, and others could read
  // what the source keeps private.
  EXPECT_EQ(permissions_of(folder_ / "copy"), static_cast<fs::perms>(0600));
}

}  // namespace
}  // namespace tessarin
