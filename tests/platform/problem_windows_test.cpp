// The kinds of the Win32 errors the program meets, in the category the file calls use and in
// std::system_category.
#include <windows.h>

#include <gtest/gtest.h>

#include <system_error>

#include "platform/base/status.h"
#include "platform/base/wide_text_windows.h"

namespace tessarin::platform {
namespace {

TEST(ProblemWindowsTest, Win32ErrorsHaveTheirKind) {
  const struct {
    DWORD error;
    Problem problem;
  } cases[] = {
      {ERROR_DISK_FULL, Problem::no_space},
      {ERROR_HANDLE_DISK_FULL, Problem::no_space},
      {ERROR_ACCESS_DENIED, Problem::access_denied},
      {ERROR_WRITE_PROTECT, Problem::read_only},
      {ERROR_SHARING_VIOLATION, Problem::busy},
      {ERROR_FILE_NOT_FOUND, Problem::not_found},
      {ERROR_PATH_NOT_FOUND, Problem::not_found},
      {ERROR_FILENAME_EXCED_RANGE, Problem::name_too_long},
      {ERROR_HOTKEY_ALREADY_REGISTERED, Problem::key_taken},
      {ERROR_INVALID_WINDOW_HANDLE, Problem::other},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(problem_of(windows_error(c.error)), c.problem) << c.error;
    EXPECT_EQ(problem_of(std::error_code(static_cast<int>(c.error), std::system_category())),
              c.problem)
        << c.error;
    const Status failed = system_failure(c.error);
    EXPECT_EQ(failed.problem, c.problem) << c.error;
    EXPECT_EQ(failed.reason, system_message(c.error)) << c.error;
  }
  // errno values keep their kinds on Windows too.
  EXPECT_EQ(problem_of(std::error_code(ENOSPC, std::generic_category())), Problem::no_space);
}

}  // namespace
}  // namespace tessarin::platform
