// The desktop's open actions on Windows: the shell's default verb through ShellExecuteExW, which
// runs programs and batch files, follows shortcuts and internet shortcuts, and opens any other
// file in its associated application.

#include <windows.h>
// windows.h first: the shell and COM headers rely on its types.
#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "platform/opener.h"
#include "platform/wide_text_windows.h"

namespace tessarin {
namespace {

// The shell's open action needs COM on the calling thread, as a single-threaded apartment. It
// stays initialised for the life of the thread.
void ensure_com() {
  thread_local const HRESULT result =
      CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  // A thread already in another apartment keeps it: the open is still attempted.
  static_cast<void>(result);
}

// Older handlers report only through hInstApp; its codes map onto the system's error codes.
DWORD error_from_instance(HINSTANCE instance) {
  switch (static_cast<INT_PTR>(reinterpret_cast<UINT_PTR>(instance))) {
    case SE_ERR_FNF:
      return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF:
      return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED:
      return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_SHARE:
      return ERROR_SHARING_VIOLATION;
    case SE_ERR_DLLNOTFOUND:
      return ERROR_DLL_NOT_FOUND;
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
      return ERROR_DDE_FAIL;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// The folder part of a path as written (a shortcut's own folder, not its target's); empty when
// the path names no folder. A drive's root keeps its backslash: "C:" alone would mean the
// drive's current folder.
std::wstring folder_of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return {};
  std::wstring folder = path.substr(0, slash);
  if (folder.empty() || folder.back() == L':') folder = path.substr(0, slash + 1);
  return folder;
}

// Opens `file` with the shell's default verb, started in `folder` unless that is empty; 0 on
// success, else the system's error code.
DWORD shell_open(const std::wstring& file, const std::wstring& folder) {
  ensure_com();
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No message boxes of the shell's own (the launcher reports failures itself), and the call
  // returns only once the shell has finished handing the target over.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = nullptr;
  info.lpFile = file.c_str();
  // Programs find their own files relative to the folder they were started from, as after a
  // double-click in Explorer.
  info.lpDirectory = folder.empty() ? nullptr : folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : error_from_instance(info.hInstApp);
}

// Text that no file or address can be: empty, or cut short by a NUL byte.
bool unusable(const std::string& text) {
  return text.empty() || text.find('\0') != std::string::npos;
}

class WindowsOpener final : public Opener {
 public:
  Status open_target(const std::string& target) override {
    if (unusable(target)) return Status::missing({});
    std::wstring file;
    if (!to_wide(target, file)) {
      return Status::failure(system_message(ERROR_NO_UNICODE_TRANSLATION));
    }
    const DWORD error = shell_open(file, folder_of(file));
    if (error == ERROR_SUCCESS) return {};
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      return Status::missing({});
    }
    return Status::failure(system_message(error));
  }

  bool open_web_address(const std::string& address) override {
    if (unusable(address) || address.front() == '-') return false;
    std::wstring wide;
    return to_wide(address, wide) && shell_open(wide, {}) == ERROR_SUCCESS;
  }
};

}  // namespace

std::unique_ptr<Opener> make_system_opener() {
  return std::make_unique<WindowsOpener>();
}

}  // namespace tessarin
