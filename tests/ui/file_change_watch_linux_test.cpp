// The Linux file change watch through a symbolic link in the file's place: a change of the file
// the link leads to is reported, also after the link was pointed elsewhere, and a change of a
// file the link no longer leads to is not; and a file on FUSE, written where its watch cannot
// hear it, is reported by the look at it about once a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_change_watch.h"
#include "platform/files/file_change_watch_linux_for_tests.h"
#include "support/temp_folder.h"
#include "tk/interp.h"

namespace tessarin::platform {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::write_bytes;

// Runs interp's event loop until changes reaches at least `count`, or for `limit`; true when it
// did.
bool reported(tk::Interp& interp, const int& changes, int count,
              std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (changes < count && std::chrono::steady_clock::now() < end) {
    interp.call({"update"});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return changes >= count;
}

TEST(FileChangeWatchLinux, FollowsTheFileALinkInItsPlaceLeadsTo) {
  TempFolder temp;
  for (const char* folder : {"list", "first", "second"}) fs::create_directory(temp / folder);
  const fs::path file = temp / "list" / "shortcuts.json";
  write_bytes(temp / "first" / "real.json", "[]");
  write_bytes(temp / "second" / "other.json", "[]");
  fs::create_symlink(temp / "first" / "real.json", file);
  EXPECT_EQ(link_target(file), temp / "first" / "real.json");

  tk::Interp interp;
  int changes = 0;
  const FileChangeWatch watch(interp, file, [&] { ++changes; });
  // Written in place where the link leads, and replaced there by a rename, as sync clients do.
  write_bytes(temp / "first" / "real.json", "[{}]");
  ASSERT_TRUE(reported(interp, changes, 1)) << "a write where the link leads";
  write_bytes(temp / "first" / "new.json", "[{},{}]");
  fs::rename(temp / "first" / "new.json", temp / "first" / "real.json");
  ASSERT_TRUE(reported(interp, changes, 2)) << "a rename where the link leads";

  // The link pointed elsewhere: that is a change, and the new target is watched from then on.
  fs::remove(file);
  fs::create_symlink(temp / "second" / "other.json", file);
  ASSERT_TRUE(reported(interp, changes, 3)) << "the link pointed elsewhere";
  // The settling and the watch's second look a second after each change end.
  reported(interp, changes, 100, std::chrono::milliseconds(1500));
  const int settled = changes;
  write_bytes(temp / "second" / "other.json", "[{}]");
  ASSERT_TRUE(reported(interp, changes, settled + 1)) << "a write where the link leads now";
  reported(interp, changes, 100, std::chrono::milliseconds(1500));
  const int before_old = changes;
  write_bytes(temp / "first" / "real.json", "[]");
  EXPECT_FALSE(reported(interp, changes, before_old + 1, std::chrono::milliseconds(700)))
      << "a write of the file the link led to before";
}

// A FUSE file system (bindfs) showing a folder whose file is written behind its back, as another
// machine writes a network folder: inotify on the FUSE side hears nothing, the look at the stamp
// about once a second reports it.
TEST(FileChangeWatchLinux, AFileOnFuseWrittenBehindItsBackIsReported) {
  if (std::system("command -v bindfs >/dev/null 2>&1") != 0) GTEST_SKIP() << "no bindfs";
  TempFolder temp;
  fs::create_directory(temp / "real");
  fs::create_directory(temp / "seen");
  write_bytes(temp / "real" / "shortcuts.json", "[]");
  const std::string mount = "bindfs " + (temp / "real").string() + " " + (temp / "seen").string();
  if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "bindfs cannot mount here";
  struct Unmount {
    fs::path at;
    ~Unmount() { std::system(("fusermount -u " + at.string()).c_str()); }
  } unmount{temp / "seen"};
  ASSERT_TRUE(changes_may_go_unreported(temp / "seen"));

  tk::Interp interp;
  int changes = 0;
  const FileChangeWatch watch(interp, temp / "seen" / "shortcuts.json", [&] { ++changes; });
  reported(interp, changes, 100, std::chrono::milliseconds(1500));
  const int idle = changes;
  write_bytes(temp / "real" / "shortcuts.json", "[{}]");
  EXPECT_TRUE(reported(interp, changes, idle + 1, std::chrono::milliseconds(3000)));
}

TEST(FileChangeWatchLinux, LooksByItselfOnlyWhereChangesMayGoUnreported) {
  TempFolder temp;
  EXPECT_FALSE(changes_may_go_unreported(temp.path()));
  EXPECT_FALSE(changes_may_go_unreported(temp / "missing"));
  EXPECT_TRUE(link_target(temp / "missing").empty());
  write_bytes(temp / "plain.json", "[]");
  EXPECT_TRUE(link_target(temp / "plain.json").empty());
}

}  // namespace
}  // namespace tessarin::platform
