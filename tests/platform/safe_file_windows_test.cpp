// Safe-save cases that only Windows has: devices under reserved names, Chinese names on disk, a
// file that another program holds open for a while.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <set>
#include <string>

#include "platform/base/wide_text_windows.h"
#include "platform/files/safe_file.h"
#include "support/temp_folder.h"
#include "windows/file_holder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

TEST(SafeFileWindowsTest, ReadWholeFileRefusesDevices) {
  for (const wchar_t* device : {L"NUL", L"nul.json"}) {
    std::string bytes = "stale";
    EXPECT_EQ(platform::read_whole_file(fs::path(device), bytes).reason,
              std::make_error_code(std::errc::invalid_argument).message())
        << device;
    EXPECT_TRUE(bytes.empty());
  }
}

// The name the system stores is the UTF-16 form of the UTF-8 text, whatever the ANSI code page.
TEST(SafeFileWindowsTest, ChineseNameReachesTheFileSystemAsUtf16) {
  TempFolder folder;
  ASSERT_TRUE(platform::write_file_safely(
                  folder.path() / platform::path_from_utf8("快捷方式 列表.json"), "[]")
                  .ok());
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = (folder.path() / L"*.json").wstring();
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  EXPECT_EQ(std::wstring(found.cFileName), L"\u5FEB\u6377\u65B9\u5F0F \u5217\u8868.json");
}

// A virus scanner or the search indexer opens a file that was just written, for a moment: the
// save waits that out. Held for longer, the save fails with the system's reason, in well under a
// second, and leaves the old file whole and nothing beside it.
TEST(SafeFileWindowsTest, AFileHeldOpenForAMomentIsReplacedOnceLetGo) {
  struct Case {
    const char* label;
    int hold_milliseconds;
    bool saved;
  };
  const Case cases[] = {{"held for a moment", 100, true}, {"held for long", 4000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    TempFolder signals;
    const fs::path target = folder / "shortcuts.json";
    write_bytes(target, "old");
    const testing::FileHolder holder(target, c.hold_milliseconds, signals / "ready");
    const auto start = std::chrono::steady_clock::now();
    const platform::Status status = platform::write_file_safely(target, "new");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(status.ok(), c.saved) << status.reason;
    EXPECT_EQ(read_bytes(target), c.saved ? "new" : "old");
    EXPECT_EQ(folder.names(), std::set<std::string>{"shortcuts.json"});
    if (!c.saved) {
      EXPECT_EQ(status.reason, platform::windows_error(ERROR_SHARING_VIOLATION).message());
      EXPECT_LT(took, std::chrono::milliseconds(2000));
    }
  }
}

}  // namespace
}  // namespace tessarin
