// The folder claim on Windows: the identity of a folder, and the claim when the running copy's
// objects exist but are not ours to open (it runs as administrator, or as another user): the start
// counts it as running and hands over to its window where it can, or says why it does not start,
// and never runs beside it. Under Wine every process may open every object, so the denial comes
// through the claim's system calls, with the system's own error code.

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_windows_for_tests.h"
#include "support/temp_folder.h"

namespace tessarin::platform {
namespace {

using namespace std::chrono_literals;
using testing::TempFolder;

namespace fs = std::filesystem;

TEST(FolderIdentity, EveryNameOfAFolderGivesTheFolderItselfAndARenameKeepsIt) {
  TempFolder temp;
  const fs::path folder = temp / "列表 Folder";
  fs::create_directories(folder / "sub");
  const std::string identity = folder_identity(folder);
  std::wstring upper = folder.wstring();
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  const fs::path names[] = {folder, folder / ".", folder / "sub" / "..",
                            fs::path(folder.wstring() + L"\\"), fs::path(upper)};
  for (const fs::path& name : names) {
    EXPECT_EQ(folder_identity(name), identity) << "name " << (&name - names);
  }
  EXPECT_NE(folder_identity(folder / "sub"), identity);
  EXPECT_NE(folder_identity(temp.path()), identity);
  fs::rename(folder, temp / "renamed");
  EXPECT_EQ(folder_identity(temp / "renamed"), identity);
  std::ofstream(temp / "renamed" / "file") << "x";
  EXPECT_THROW(folder_identity(temp / "renamed" / "file"), fs::filesystem_error);
  EXPECT_THROW(folder_identity(temp / "missing"), fs::filesystem_error);
}

HANDLE access_denied(const wchar_t* /*name*/) {
  SetLastError(ERROR_ACCESS_DENIED);
  return nullptr;
}

TEST(FolderClaimWithOtherRights, AMutexNotOursToOpenIsARunningCopyNeverAFreeFolder) {
  TempFolder temp;
  // Neither object can be opened: nothing to hand over to, and the start says why.
  const ClaimCalls denied{&access_denied, &access_denied};
  const ClaimResult result = claim_identity_with(folder_identity(temp.path()), 300ms, denied);
  EXPECT_EQ(result.outcome, ClaimOutcome::refused) << result.reason;
  EXPECT_EQ(result.claim, nullptr);
  EXPECT_NE(result.reason.find("as administrator"), std::string::npos) << result.reason;
  EXPECT_EQ(result.problem, ClaimProblem::other_rights);
  EXPECT_EQ(result.error, std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
}

TEST(FolderClaimWithOtherRights, HandsOverToItsWindowWhenItsMappingCanBeRead) {
  TempFolder temp;
  const std::string identity = folder_identity(temp.path());
  // The copy with other rights: a claim of this process with a window of its own.
  const ClaimResult owner = claim_identity(identity, 1s);
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  const HWND window = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  char native_id[32];
  std::snprintf(native_id, sizeof native_id, "0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
  owner.claim->publish_window(native_id);

  const ClaimCalls mutex_denied{&access_denied, system_claim_calls().open_mapping};
  const ClaimResult result = claim_identity_with(identity, 2s, mutex_denied);
  DestroyWindow(window);
  EXPECT_EQ(result.outcome, ClaimOutcome::handed_over) << result.reason;
}

}  // namespace
}  // namespace tessarin::platform
