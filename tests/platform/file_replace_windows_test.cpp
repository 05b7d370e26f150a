// The replace step on Windows given each answer ReplaceFileW documents, with the files that
// answer leaves on disk: afterwards the list's file holds the old or the new content, and nothing
// that holds the only copy is removed.
#include "platform/files/file_replace_windows_for_tests.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/temp_folder.h"

namespace tessarin::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// What a folder holds: each file's name and content.
std::map<std::string, std::string> contents(const TempFolder& folder) {
  std::map<std::string, std::string> result;
  for (const std::string& name : folder.names()) result[name] = read_bytes(folder / name);
  return result;
}

constexpr const char* kTarget = "shortcuts.json";
constexpr const char* kNew = "shortcuts.json.tmpNEWnew";
constexpr const char* kBackup = "shortcuts.json.tmpOLDold";

// What the system's ReplaceFileW leaves behind for each outcome in its documentation.
using Outcome = std::function<DWORD(const fs::path& replaced, const fs::path& replacement,
                                    const fs::path& backup)>;

DWORD rename_only(const fs::path& from, const fs::path& to, DWORD answer) {
  fs::rename(from, to);
  return answer;
}

const Outcome kReplaced = [](const fs::path& replaced, const fs::path& replacement,
                             const fs::path& backup) {
  fs::rename(replaced, backup);
  return rename_only(replacement, replaced, ERROR_SUCCESS);
};
// "The replaced and replacement files retain their original file names": nothing moves.
const Outcome kNothingMoved = [](const fs::path&, const fs::path&, const fs::path&) {
  return DWORD{ERROR_SUCCESS};
};
// ERROR_UNABLE_TO_MOVE_REPLACEMENT_2: "The file to be replaced still exists with a different
// name. If lpBackupFileName is specified, it will be the name of the replaced file."
const Outcome kOldUnderBackup = [](const fs::path& replaced, const fs::path&,
                                   const fs::path& backup) {
  return rename_only(replaced, backup, ERROR_UNABLE_TO_MOVE_REPLACEMENT_2);
};
// ERROR_UNABLE_TO_MOVE_REPLACEMENT without a backup name: "the replaced file no longer exists and
// the replacement file exists under its original name".
const Outcome kOldDeleted = [](const fs::path& replaced, const fs::path&, const fs::path&) {
  fs::remove(replaced);
  return DWORD{ERROR_UNABLE_TO_MOVE_REPLACEMENT};
};

// The files left as effect leaves them, with error as the answer.
Outcome answering(DWORD error, const Outcome& effect = kNothingMoved) {
  return [error, effect](const fs::path& replaced, const fs::path& replacement,
                         const fs::path& backup) {
    effect(replaced, replacement, backup);
    return error;
  };
}

TEST(FileReplaceWindowsTest, EveryDocumentedFailureLeavesTheOldOrTheNewListInPlace) {
  struct Case {
    const char* label;
    bool target_exists;
    Outcome outcome;
    bool moves_fail;  // every MoveFileExW is refused (access denied)
    DWORD expected_error;
    std::map<std::string, std::string> expected_files;
  };
  const std::map<std::string, std::string> old_in_place = {{kTarget, "old"}};
  const std::map<std::string, std::string> new_in_place = {{kTarget, "new"}};
  const Case cases[] = {
      {"replaced", true, kReplaced, false, ERROR_SUCCESS, new_in_place},
      {"first save", false, answering(ERROR_FILE_NOT_FOUND), false, ERROR_SUCCESS, new_in_place},
      {"first save, move refused",
       false,
       answering(ERROR_FILE_NOT_FOUND),
       true,
       ERROR_ACCESS_DENIED,
       {{kNew, "new"}}},
      {"1175 unable to remove replaced", true, answering(ERROR_UNABLE_TO_REMOVE_REPLACED), false,
       ERROR_UNABLE_TO_REMOVE_REPLACED, old_in_place},
      {"1176 with a backup name: names retained", true, answering(ERROR_UNABLE_TO_MOVE_REPLACEMENT),
       false, ERROR_UNABLE_TO_MOVE_REPLACEMENT, old_in_place},
      {"1176 with the old file deleted", true, kOldDeleted, false, ERROR_SUCCESS, new_in_place},
      {"1176 with the old file deleted, move refused",
       true,
       kOldDeleted,
       true,
       ERROR_UNABLE_TO_MOVE_REPLACEMENT,
       {{kNew, "new"}}},
      {"1177 old file under the backup name", true, kOldUnderBackup, false, ERROR_SUCCESS,
       new_in_place},
      {"1177, moves refused",
       true,
       kOldUnderBackup,
       true,
       ERROR_UNABLE_TO_MOVE_REPLACEMENT_2,
       {{kNew, "new"}, {kBackup, "old"}}},
      {"invalid parameter", true, answering(ERROR_INVALID_PARAMETER), false,
       ERROR_INVALID_PARAMETER, old_in_place},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    if (c.target_exists) write_bytes(folder / kTarget, "old");
    write_bytes(folder / kNew, "new");
    const ReplaceCalls system = system_replace_calls();
    ReplaceCalls calls = system;
    calls.replace = [&](const std::wstring& replaced, const std::wstring& replacement,
                        const std::wstring& backup) {
      EXPECT_EQ(fs::path(backup), folder / kBackup);
      return c.outcome(replaced, replacement, backup);
    };
    int moves = 0;
    calls.move = [&](const std::wstring& from, const std::wstring& to) {
      ++moves;
      return c.moves_fail ? DWORD{ERROR_ACCESS_DENIED} : system.move(from, to);
    };
    calls.pause = [](std::chrono::milliseconds) {};
    const std::error_code error =
        replace_through(calls, folder / kNew, folder / kTarget, folder / kBackup);
    EXPECT_EQ(error.value(), static_cast<int>(c.expected_error)) << error.message();
    EXPECT_EQ(contents(folder), c.expected_files);
  }
}

// The real ReplaceFileW with a backup name: the backup is gone afterwards.
TEST(FileReplaceWindowsTest, TheSystemsReplaceLeavesNoBackup) {
  TempFolder folder;
  write_bytes(folder / kTarget, "old");
  write_bytes(folder / kNew, "new");
  EXPECT_FALSE(
      replace_through(system_replace_calls(), folder / kNew, folder / kTarget, folder / kBackup));
  EXPECT_EQ(contents(folder), (std::map<std::string, std::string>{{kTarget, "new"}}));
}

// A scanner or indexer that holds the file for a moment answers sharing violation or access
// denied: tried again with short pauses, never more than the patience in all.
TEST(FileReplaceWindowsTest, AReplacedFileThatIsNotTheOneKnownGoesBack) {
  for (const bool known : {true, false}) {
    SCOPED_TRACE(known);
    const TempFolder folder;
    write_bytes(folder / kTarget, "outside");
    write_bytes(folder / kNew, "new");
    fs::path looked_at;
    bool changed = false;
    const std::error_code error = replace_through(
        system_replace_calls(), folder / kNew, folder / kTarget, folder / kBackup,
        [&](const fs::path& displaced) {
          looked_at = displaced;
          return known && read_bytes(displaced) == "outside";
        },
        &changed);
    EXPECT_EQ(!error, known);
    EXPECT_EQ(changed, !known);
    EXPECT_EQ(looked_at, folder / kBackup);
    // Either the new file in place, or the other program's back in it; never both, no backup.
    EXPECT_EQ(contents(folder),
              (std::map<std::string, std::string>{{kTarget, known ? "new" : "outside"}}));
  }
}

TEST(FileReplaceWindowsTest, PassingObstaclesAreWaitedOutForABoundedTime) {
  struct Case {
    const char* label;
    DWORD obstacle;
    int refusals;  // how many calls meet it before it is gone
    DWORD expected_error;
    const char* expected_content;
  };
  const Case cases[] = {
      {"sharing violation, gone after 3", ERROR_SHARING_VIOLATION, 3, ERROR_SUCCESS, "new"},
      {"access denied, gone after 5", ERROR_ACCESS_DENIED, 5, ERROR_SUCCESS, "new"},
      {"sharing violation that stays", ERROR_SHARING_VIOLATION, 1000, ERROR_SHARING_VIOLATION,
       "old"},
      {"a lasting error is not tried again", ERROR_INVALID_PARAMETER, 1000, ERROR_INVALID_PARAMETER,
       "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    write_bytes(folder / kTarget, "old");
    write_bytes(folder / kNew, "new");
    ReplaceCalls calls = system_replace_calls();
    int tries = 0;
    calls.replace = [&](const std::wstring& replaced, const std::wstring& replacement,
                        const std::wstring& backup) {
      if (++tries <= c.refusals) return c.obstacle;
      return kReplaced(replaced, replacement, backup);
    };
    std::chrono::milliseconds paused{0};
    calls.pause = [&](std::chrono::milliseconds pause) {
      EXPECT_GT(pause.count(), 0);
      paused += pause;
    };
    const std::error_code error =
        replace_through(calls, folder / kNew, folder / kTarget, folder / kBackup);
    EXPECT_EQ(error.value(), static_cast<int>(c.expected_error));
    EXPECT_EQ(contents(folder),
              (std::map<std::string, std::string>{{kTarget, c.expected_content}}));
    if (c.obstacle == ERROR_INVALID_PARAMETER) {
      EXPECT_EQ(tries, 1);
      EXPECT_EQ(paused.count(), 0);
    } else if (c.expected_error == ERROR_SUCCESS) {
      EXPECT_EQ(tries, c.refusals + 1);
      EXPECT_LT(paused, kReplacePatience);
    } else {
      EXPECT_EQ(paused, kReplacePatience);
      EXPECT_GT(tries, 4);
    }
  }
}

}  // namespace
}  // namespace tessarin::platform
