// Starts the test helper file_holder, built beside the test programs, on a file (Windows only).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/base/wide_text_windows.h"

namespace tessarin::testing {

// The test helper file_holder (beside this program) holding a file for a while: running from
// the constructor's return, once it holds the file, until the given time has passed. Others may
// read the file meanwhile, unless the holder holds it alone.
class FileHolder {
 public:
  enum class Sharing { reading, none };

  FileHolder(const std::filesystem::path& file, int milliseconds,
             const std::filesystem::path& ready, Sharing sharing = Sharing::reading) {
    const std::wstring program = platform::module_path();
    const std::wstring holder =
        program.substr(0, program.find_last_of(L"\\/") + 1) + L"file_holder.exe";
    std::wstring command = L"\"" + holder + L"\" \"" + file.wstring() + L"\" " +
                           std::to_wstring(milliseconds) + L" \"" + ready.wstring() + L"\"" +
                           (sharing == Sharing::none ? L" alone" : L"");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      ADD_FAILURE() << "cannot start " << platform::to_utf8(holder) << ": " << GetLastError();
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(ready) &&
           WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(std::filesystem::exists(ready)) << "the holder does not hold the file";
  }
  ~FileHolder() {
    if (process_.hProcess == nullptr) return;
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

 private:
  PROCESS_INFORMATION process_{};
};

}  // namespace tessarin::testing
