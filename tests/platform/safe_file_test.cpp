/*
 * Runs saves, copies and whole-file reads in a temporary folder and compares what is left on disk:
 * bytes, permissions and the exact set of names. The names count as much as the bytes, because a
 * save puts a temporary file beside its target and a failed save has to take it away again.
 * Failures come from hooks at the write, flush and rename steps or from targets that cannot be
 * written. Cleanup of old temporaries is tested by setting file times back an hour, so no test has
 * to wait.
 */
#include "platform/files/safe_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::permissions_of;
using testing::read_bytes;
using testing::write_bytes;

// The wording of these messages depends on the C library, so the tests name an errno value and
// compare with its text.
std::string system_text(int error) {
  return std::strerror(error);
}

using SafeFileTest = testing::FolderTest;

TEST_F(SafeFileTest, InjectedFailureLeavesOldFileWholeAndNoTemporary) {
  struct Case {
    const char* step;
    platform::WriteFaults faults;
  };
  const auto yes = [] { return true; };
  // The hooks stand in the order write, flush, rename, and nullptr leaves a step alone, so each
  // case fails exactly one step.
  const std::vector<Case> cases = {
      {"write", {yes, nullptr, nullptr}},
      {"flush", {nullptr, yes, nullptr}},
      {"rename", {nullptr, nullptr, yes}},
  };
  const fs::path file = folder_ / "shortcuts.json";
  for (const Case& c : cases) {
    write_bytes(file, "old content");
    const auto failure = platform::write_file_safely(file, "new content", c.faults);
    ASSERT_FALSE(failure.ok()) << c.step;
    EXPECT_EQ(failure.reason, system_text(EIO)) << c.step;
    EXPECT_EQ(read_bytes(file), "old content") << c.step;
    // In the rename case the new content is already written out, so this also shows that a
    // complete temporary file is removed.
    EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"}) << c.step;
  }
}

TEST_F(SafeFileTest, HookReturningFalseDoesNotFail) {
  const fs::path file = folder_ / "a.json";
  // A step fails on the answer true, not on the mere presence of a hook, so a hook may watch a
  // step and let it go on.
  const auto no = [] { return false; };
  EXPECT_TRUE(platform::write_file_safely(file, "x", {no, no, no}).ok());
  EXPECT_EQ(read_bytes(file), "x");
}

TEST_F(SafeFileTest, ReadOnlyTargetIsNotReplacedEvenWithPrivileges) {
  const fs::path file = folder_ / "launcher_settings.json";
  write_bytes(file, "old");
  // On POSIX a rename needs write permission on the folder, not on the file it replaces, and root
  // passes permission checks. Refusing with EACCES therefore takes a look at the mode itself.
  fs::permissions(file, static_cast<fs::perms>(0444));
  const auto failure = platform::write_file_safely(file, "new");
  ASSERT_FALSE(failure.ok());
  EXPECT_EQ(failure.reason, system_text(EACCES));
  EXPECT_EQ(read_bytes(file), "old");
  EXPECT_EQ(permissions_of(file), static_cast<fs::perms>(0444));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"launcher_settings.json"});
}

TEST_F(SafeFileTest, TargetsThatCannotBeWrittenFailWithTheSystemsReason) {
  fs::create_directory(folder_ / "a folder");
  struct Case {
    fs::path target;
    int error;
  };
  // A missing parent folder is an error and is not created. The last path ends in a separator, so
  // its file name is empty and it means the folder itself.
  const std::vector<Case> cases = {
      {folder_ / "a folder", EISDIR},
      {folder_ / "missing folder" / "x.json", ENOENT},
      {fs::path(), ENOENT},
      {folder_ / "a folder" / "", EISDIR},
  };
  for (const Case& c : cases) {
    const auto failure = platform::write_file_safely(c.target, "x");
    ASSERT_FALSE(failure.ok()) << c.target;
    EXPECT_EQ(failure.reason, system_text(c.error)) << c.target;
    EXPECT_TRUE(fs::is_directory(folder_ / "a folder"));
    EXPECT_EQ(folder_.names(), std::set<std::string>{"a folder"}) << c.target;
  }
}

TEST_F(SafeFileTest, Utf8PathNamesTheSameFile) {
  const std::string name = "快捷方式 列表.json";
  // Converted explicitly, since on Windows a path made from a plain std::string is read in the
  // ANSI code page, not as UTF-8.
  const fs::path file = folder_.path() / platform::path_from_utf8(name);
  ASSERT_TRUE(platform::write_file_safely(file, "[]").ok());
  EXPECT_EQ(folder_.names(), std::set<std::string>{name});
  EXPECT_EQ(platform::path_to_utf8(platform::path_from_utf8(name)), name);
}

TEST_F(SafeFileTest, CopyToNewFileNeverReplaces) {
  const fs::path from = folder_ / "from";
  write_bytes(from, "private");
  ASSERT_FALSE(platform::copy_to_new_file(from, folder_ / "copy"));
  EXPECT_EQ(read_bytes(folder_ / "copy"), "private");

  write_bytes(folder_ / "taken", "keep me");
  EXPECT_EQ(platform::copy_to_new_file(from, folder_ / "taken"), std::errc::file_exists);
  EXPECT_EQ(read_bytes(folder_ / "taken"), "keep me");
}

TEST_F(SafeFileTest, OnlyStaleTemporariesOfTheTargetAreRemoved) {
  const fs::path target = folder_ / "shortcuts.json";
  write_bytes(target, "[]");
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // A temporary is the target's name, ".tmp" and six letters or digits. Only the first entry fits,
  // and it must stay first: the expected set below skips it by position.
  const std::vector<std::string> old_files = {
      "shortcuts.json.tmpAb12Cd",   // stale: removed
      "shortcuts.json.tmpAb12C",    // five letters
      "shortcuts.json.tmpAb12Cde",  // seven letters
      "shortcuts.json.tmpAb-2Cd",   // not a letter or digit
      "shortcuts.json.bak",         // a kept copy of an unusable file
      "other.json.tmpAb12Cd",       // another file's
  };
  for (const std::string& name : old_files) {
    write_bytes(folder_ / name, "x");
    fs::last_write_time(folder_ / name, an_hour_ago);
  }
  // "Folder" is six letters, so the name fits the pattern and only being a folder protects it.
  fs::create_directory(folder_ / "shortcuts.json.tmpFolder");
  // Windows cannot set a folder's time this way; there the folder is young, which only weakens
  // this one case.
  std::error_code folder_time_error;
  fs::last_write_time(folder_ / "shortcuts.json.tmpFolder", an_hour_ago, folder_time_error);
  // This name fits too, but the file is seconds old, under the limit of one minute.
  write_bytes(folder_ / "shortcuts.json.tmpNew123", "a write in progress");

  platform::remove_stale_temporaries(target, std::chrono::minutes(1));

  std::set<std::string> expected(old_files.begin() + 1, old_files.end());
  expected.insert({"shortcuts.json", "shortcuts.json.tmpFolder", "shortcuts.json.tmpNew123"});
  EXPECT_EQ(folder_.names(), expected);

  // The name a real write gives its temporary file is recognised once it is old.
  std::string temporary;
  platform::WriteFaults faults;
  // The hook runs while the temporary file exists, so the one name not expected is the one the
  // save chose. Returning true then fails the rename.
  faults.fail_rename = [&] {
    for (const std::string& name : folder_.names()) {
      if (!expected.contains(name)) temporary = name;
    }
    return true;
  };
  ASSERT_FALSE(platform::write_file_safely(target, "[1]", faults).ok());
  ASSERT_FALSE(temporary.empty());
  // The failed save removed its own temporary file, so one is put back under the same name to
  // stand for a crash.
  write_bytes(folder_ / temporary, "left by a crash");
  fs::last_write_time(folder_ / temporary, an_hour_ago);
  platform::remove_stale_temporaries(target, std::chrono::minutes(1));
  EXPECT_EQ(folder_.names(), expected);
}

// Without the target, a temporary file may be the only copy left of the list (a replace that
// lost the old file and could not put the new one in place): nothing is removed then.
TEST_F(SafeFileTest, StaleTemporariesStayWhileTheTargetIsMissing) {
  const fs::path target = folder_ / "shortcuts.json";
  write_bytes(folder_ / "shortcuts.json.tmpAb12Cd", "[1]");
  fs::last_write_time(folder_ / "shortcuts.json.tmpAb12Cd",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));
  platform::remove_stale_temporaries(target, std::chrono::minutes(1));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json.tmpAb12Cd"});
  // The target's return is the only change between the two calls, so its absence is what held back
  // the first.
  write_bytes(target, "[]");
  platform::remove_stale_temporaries(target, std::chrono::minutes(1));
  EXPECT_EQ(folder_.names(), std::set<std::string>{"shortcuts.json"});
}

TEST_F(SafeFileTest, ReadWholeFileRefusesFolders) {
  std::string bytes = "stale";
  EXPECT_EQ(platform::read_whole_file(folder_.path(), bytes).reason, system_text(EISDIR));
  EXPECT_EQ(platform::read_whole_file(folder_ / "missing", bytes).code,
            platform::Status::Code::not_found);
  // The length is given because a string built from the literal alone would end at the zero byte,
  // as "a".
  write_bytes(folder_ / "f", std::string("a\0b", 3));
  EXPECT_TRUE(platform::read_whole_file(folder_ / "f", bytes).ok());
  EXPECT_EQ(bytes, std::string("a\0b", 3));
}

}  // namespace
}  // namespace tessarin
