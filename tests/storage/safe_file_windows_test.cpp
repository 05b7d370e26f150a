// Safe-save cases that only Windows has: devices under reserved names, Chinese names on disk.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>

#include "storage/safe_file.h"
#include "temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

TEST(SafeFileWindowsTest, ReadWholeFileRefusesDevices) {
  for (const wchar_t* device : {L"NUL", L"nul.json"}) {
    std::string bytes = "stale";
    EXPECT_EQ(read_whole_file(fs::path(device), bytes).reason,
              std::make_error_code(std::errc::invalid_argument).message())
        << device;
    EXPECT_TRUE(bytes.empty());
  }
}

// The name the system stores is the UTF-16 form of the UTF-8 text, whatever the ANSI code page.
TEST(SafeFileWindowsTest, ChineseNameReachesTheFileSystemAsUtf16) {
  TempFolder folder;
  ASSERT_TRUE(write_file_safely(folder.path() / path_from_utf8("快捷方式 列表.json"), "[]").ok());
  WIN32_FIND_DATAW found{};
  const std::wstring pattern = (folder.path() / L"*.json").wstring();
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  FindClose(search);
  EXPECT_EQ(std::wstring(found.cFileName), L"\u5FEB\u6377\u65B9\u5F0F \u5217\u8868.json");
}

}  // namespace
}  // namespace tessarin
