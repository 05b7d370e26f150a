// TCL_LIBRARY on Windows: pointed at the libraries beside the exe while Tcl starts, and the user's
// own value (or its absence) back for the programs started from the list.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/paths.h"
#include "platform/base/wide_text_windows.h"
#include "platform/open/opener.h"
#include "platform/process/startup.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

std::optional<std::wstring> tcl_library() {
  wchar_t value[1024];
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableW(L"TCL_LIBRARY", value, 1024);
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  return std::wstring(value, length);
}

void set_tcl_library(const std::optional<std::wstring>& value) {
  _wputenv_s(L"TCL_LIBRARY", value ? value->c_str() : L"");
}

// A batch file started as the list starts it writes the TCL_LIBRARY it got into a marker.
TEST(ScriptLibrariesWindowsTest, ProgramsStartedAfterTclGetTheUsersOwnTclLibrary) {
  struct Case {
    const char* label;
    std::optional<std::wstring> users;
    const char* marker;  // what the batch file writes
  };
  const Case cases[] = {
      {"unset", std::nullopt, "[]"},
      {"the user's own", L"C:\\My Tcl\\lib\\tcl8.6", "[C:\\My Tcl\\lib\\tcl8.6]"},
  };
  const std::wstring exe = platform::module_path();
  const std::wstring own = exe.substr(0, exe.find_last_of(L"\\/")) + L"\\lib\\tcl8.6";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    set_tcl_library(c.users);
    platform::prepare_script_libraries();
    EXPECT_EQ(tcl_library(), own);
    platform::forget_script_libraries();
    EXPECT_EQ(tcl_library(), c.users);

    const fs::path marker = folder / "marker.txt";
    const fs::path batch = folder / "show.bat";
    write_bytes(batch, "@echo [%TCL_LIBRARY%]>\"" + platform::path_to_utf8(marker) +
                           ".part\"\r\n@move \"" + platform::path_to_utf8(marker) + ".part\" \"" +
                           platform::path_to_utf8(marker) + "\" >nul\r\n");
    const platform::Status opened =
        platform::make_system_opener()->open_target(platform::path_to_utf8(batch));
    ASSERT_TRUE(opened.ok()) << opened.reason;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(marker) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(fs::exists(marker));
    std::string written = read_bytes(marker);
    while (!written.empty() && (written.back() == '\n' || written.back() == '\r')) {
      written.pop_back();
    }
    EXPECT_EQ(written, c.marker);
  }
  set_tcl_library(std::nullopt);
}

}  // namespace
}  // namespace tessarin
