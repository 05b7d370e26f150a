// The folder claim on Windows: a named mutex that the running copy owns, and a named file mapping
// where it leaves its folder identity and main window, both named after the folder's identity
// (the volume's serial number and the folder's file index, as the system gives them). They are
// kernel objects: the system releases them when the process ends, however it ends, so nothing goes
// stale. A later start restores and raises that window itself (a process the user just started may
// take the foreground; the running copy could not), and ends once it sees that the running copy
// still holds the window out after the raise: a copy that is closing withdraws its window from the
// mapping and releases the mutex before its window goes.

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/base/kernel_handle_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_windows_for_tests.h"
#include "platform/claim/folder_claim_windows_parts.h"

namespace tessarin::platform {
namespace {

using claim_detail::bring_forward;
using claim_detail::kMaxIdentitySize;
using claim_detail::Look;
using claim_detail::SharedState;
using Clock = std::chrono::steady_clock;

// How often a later start looks again while the running copy has not shown its window yet.
constexpr DWORD kPollMilliseconds = 100;

// Owns a mapped view; unmaps it when destroyed.
class View {
 public:
  explicit View(void* address = nullptr) : address_(address) {}
  View(View&& other) noexcept : address_(std::exchange(other.address_, nullptr)) {}
  View& operator=(View&& other) noexcept {
    std::swap(address_, other.address_);
    return *this;
  }
  ~View() {
    if (address_ != nullptr) UnmapViewOfFile(address_);
  }
  SharedState* state() const { return static_cast<SharedState*>(address_); }

 private:
  void* address_;
};

std::string reason_of(const char* what, DWORD error) {
  return std::string(what) + ": " + system_message(error);
}

std::error_code error_of(DWORD error) {
  return std::error_code(static_cast<int>(error), std::system_category());
}

// A start that does not simply run: why, by kind, about subject, with the system's error if any.
ClaimResult not_first(ClaimOutcome outcome, std::string reason, ClaimProblem problem,
                      const char* subject = "", DWORD error = ERROR_SUCCESS) {
  ClaimResult result;
  result.outcome = outcome;
  result.reason = std::move(reason);
  result.problem = problem;
  result.subject = subject;
  if (error != ERROR_SUCCESS) result.error = error_of(error);
  return result;
}

// A start that runs without the claim: the system call what failed with error.
ClaimResult failed_call(const char* what, DWORD error) {
  return not_first(ClaimOutcome::unguarded, reason_of(what, error), ClaimProblem::system_call, what,
                   error);
}

// The HWND in `wm frame` form ("0x" and hex digits); 0 when it is not one.
LONG64 parse_window(const std::string& native_id) {
  if (native_id.size() < 3 || native_id.size() > 18 || native_id.compare(0, 2, "0x") != 0) return 0;
  LONG64 value = 0;
  for (std::size_t i = 2; i < native_id.size(); ++i) {
    const char c = native_id[i];
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return 0;
    }
    value = static_cast<LONG64>((static_cast<std::uint64_t>(value) << 4) | digit);
  }
  return value;
}

class WindowsFolderClaim final : public FolderClaim {
 public:
  WindowsFolderClaim(Handle mutex, Handle mapping, View view)
      : mutex_(std::move(mutex)), mapping_(std::move(mapping)), view_(std::move(view)) {}
  ~WindowsFolderClaim() override { release(); }

  // Later starts bring the window forward themselves: nothing to watch or answer.
  int request_descriptor() const override { return -1; }
  Requests take_requests() override { return {}; }
  void answer_requests() override {}

  void publish_window(const std::string& native_id) override {
    if (view_.state() != nullptr) {
      InterlockedExchange64(&view_.state()->window, parse_window(native_id));
    }
  }

  // The window is withdrawn first: a later start that raised it just now sees that and waits for
  // the mutex, which is free a moment later.
  void release() override {
    if (view_.state() == nullptr) return;
    InterlockedExchange64(&view_.state()->window, 0);
    ReleaseMutex(mutex_.get());
    view_ = View();
    mapping_ = Handle();
    mutex_ = Handle();
  }

 private:
  Handle mutex_;
  Handle mapping_;
  View view_;
};

std::wstring object_name(const std::wstring& key, const wchar_t* what) {
  return L"Local\\tessarin-" + key + L"-" + what;
}

// This process owns the mutex: shares its identity; its window follows once shown.
ClaimResult become_first(Handle mutex, const std::wstring& key, const std::string& identity) {
  Handle mapping(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(SharedState), object_name(key, L"window").c_str()));
  if (!mapping) {
    const DWORD error = GetLastError();
    ReleaseMutex(mutex.get());
    return failed_call("CreateFileMappingW", error);
  }
  View view(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, sizeof(SharedState)));
  if (view.state() == nullptr) {
    const DWORD error = GetLastError();
    ReleaseMutex(mutex.get());
    return failed_call("MapViewOfFile", error);
  }
  // A mapping that a later start still holds open may keep a window of an ended copy.
  SharedState* state = view.state();
  InterlockedExchange64(&state->window, 0);
  InterlockedExchange(&state->owner_process, static_cast<LONG>(GetCurrentProcessId()));
  state->identity_size = static_cast<LONG>(identity.size());
  std::memcpy(state->identity, identity.data(), identity.size());
  MemoryBarrier();
  ClaimResult result;
  result.outcome = ClaimOutcome::first;
  result.claim =
      std::make_unique<WindowsFolderClaim>(std::move(mutex), std::move(mapping), std::move(view));
  return result;
}

// What a look at the running copy's window means for this start; nothing while it has none yet.
std::optional<ClaimResult> result_of(Look look) {
  switch (look) {
    case Look::brought_forward:
      return not_first(ClaimOutcome::handed_over, "", ClaimProblem::none);
    case Look::other_folder:  // a different folder whose name hashed the same: not a copy of ours
      return not_first(ClaimOutcome::unguarded,
                       "the copy holding this folder's name runs in another folder",
                       ClaimProblem::other_folder);
    case Look::not_yet:
      break;
  }
  return std::nullopt;
}

// The mutex with the least rights its use needs: waiting for it and releasing it.
HANDLE open_or_make_mutex(const wchar_t* name) {
  return CreateMutexExW(nullptr, name, 0, SYNCHRONIZE | MUTEX_MODIFY_STATE);
}

HANDLE open_mapping(const wchar_t* name) {
  return OpenFileMappingW(FILE_MAP_READ, FALSE, name);
}

const char* const kOtherRights =
    "a copy of Tessarin running with other rights (as administrator, or as another user) uses "
    "this folder: close it, or start this one the same way";

// The mutex exists but is not ours to open: a copy with other rights runs in the folder. Brings
// its window forward when its mapping can be read; never runs beside it.
ClaimResult hand_over_to_other_rights(const std::wstring& key, const std::string& identity,
                                      Clock::time_point deadline, const ClaimCalls& calls) {
  for (;;) {
    const Handle mapping(calls.open_mapping(object_name(key, L"window").c_str()));
    if (!mapping) {
      const DWORD error = GetLastError();
      if (error != ERROR_FILE_NOT_FOUND) {
        return not_first(
            ClaimOutcome::refused,
            std::string(kOtherRights) + " (" + reason_of("OpenFileMappingW", error) + ")",
            ClaimProblem::other_rights, "OpenFileMappingW", error);
      }
    } else if (const View view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
               view.state() != nullptr) {
      if (auto result = result_of(bring_forward(*view.state(), identity)))
        return std::move(*result);
    }
    if (Clock::now() >= deadline) {
      return not_first(ClaimOutcome::refused, kOtherRights, ClaimProblem::other_rights);
    }
    Sleep(kPollMilliseconds);
  }
}

}  // namespace

const ClaimCalls& system_claim_calls() {
  static const ClaimCalls calls{&open_or_make_mutex, &open_mapping};
  return calls;
}

ClaimResult claim_identity(const std::string& identity, std::chrono::milliseconds answer_timeout) {
  return claim_identity_with(identity, answer_timeout, system_claim_calls());
}

ClaimResult claim_identity_with(const std::string& identity,
                                std::chrono::milliseconds answer_timeout, const ClaimCalls& calls) {
  if (identity.size() > kMaxIdentitySize) {
    return not_first(ClaimOutcome::unguarded, "the folder's identity is too long",
                     ClaimProblem::identity_too_long);
  }
  const std::wstring key(identity.begin(), identity.end());  // hexadecimal digits and '-' only
  const auto deadline = Clock::now() + answer_timeout;
  Handle mutex(calls.open_or_make_mutex(object_name(key, L"owner").c_str()));
  if (!mutex) {
    const DWORD error = GetLastError();
    // Only an existing object can be denied: it is held, never "nobody runs here".
    if (error == ERROR_ACCESS_DENIED) {
      return hand_over_to_other_rights(key, identity, deadline, calls);
    }
    return failed_call("CreateMutexExW", error);
  }

  Handle mapping;
  View view;
  for (DWORD wait = 0;; wait = kPollMilliseconds) {
    // Waiting on the mutex is also the pause between looks: it is ours at once when the running
    // copy ends (an abandoned mutex passes to the next waiter).
    const DWORD waited = WaitForSingleObject(mutex.get(), wait);
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
      return become_first(std::move(mutex), key, identity);
    }
    if (waited != WAIT_TIMEOUT) {
      return failed_call("WaitForSingleObject", GetLastError());
    }
    if (view.state() == nullptr) {
      mapping = Handle(calls.open_mapping(object_name(key, L"window").c_str()));
      if (mapping) view = View(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
    }
    if (view.state() != nullptr) {
      if (auto result = result_of(bring_forward(*view.state(), identity)))
        return std::move(*result);
    }
    if (Clock::now() >= deadline) {
      return not_first(ClaimOutcome::no_answer,
                       "the copy running in this folder did not show its window in time",
                       ClaimProblem::no_answer);
    }
  }
}

}  // namespace tessarin::platform
