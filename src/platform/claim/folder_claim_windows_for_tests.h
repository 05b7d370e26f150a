// The system calls of the folder claim on Windows that a test replaces, to give the exact answers
// of situations Wine cannot make (objects made by a copy running as administrator).
#pragma once

#include <windows.h>

#include <chrono>
#include <string>

#include "platform/claim/folder_claim.h"

namespace tessarin::platform {

struct ClaimCalls {
  // Opens the named mutex, or makes it when it does not exist yet, with the rights to wait for it
  // and release it; null with GetLastError() set on failure.
  HANDLE (*open_or_make_mutex)(const wchar_t* name);
  // Opens the named file mapping for reading; null with GetLastError() set on failure.
  HANDLE (*open_mapping)(const wchar_t* name);
};

// The calls of the system itself.
const ClaimCalls& system_claim_calls();

// claim_identity through calls.
ClaimResult claim_identity_with(const std::string& identity,
                                std::chrono::milliseconds answer_timeout, const ClaimCalls& calls);

}  // namespace tessarin::platform
