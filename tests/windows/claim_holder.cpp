// A helper of the Windows tests: a copy that has claimed its working folder and never shows a
// window, as a copy stuck in its start-up would be. A start in that folder waits for a window
// that never comes.
//   claim_holder READY
// Claims the working folder, creates the file READY to say it holds the claim, and holds it until
// it is ended. Answers 1 when the folder could not be claimed, 2 for wrong arguments.
#include <windows.h>

#include <cstdio>

#include "platform/claim/folder_claim.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  const tessarin::platform::ClaimResult claim = tessarin::platform::claim_folder(".");
  if (claim.outcome != tessarin::platform::ClaimOutcome::first) {
    std::fprintf(stderr, "claim_holder: not the first in this folder: %s\n", claim.reason.c_str());
    return 1;
  }
  const HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  Sleep(INFINITE);
  return 0;
}
