// The desktop's open actions on Windows: the shell's default verb through ShellExecuteExW, which
// runs programs and batch files, follows shortcuts and internet shortcuts, and opens any other
// file in its associated application; its "runas" verb for administrator rights; and Explorer's
// folder window with the item selected (SHOpenFolderAndSelectItems).

#include <windows.h>
// windows.h first: the shell and COM headers rely on its types.
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "platform/base/com_apartment_windows.h"
#include "platform/base/wide_text_windows.h"
#include "platform/open/opener.h"

namespace tessarin::platform {
namespace {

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

// Opens `file` with the shell's verb (the default one when null), started in `folder` unless
// that is empty; 0 on success, else the system's error code.
DWORD shell_open(const std::wstring& file, const std::wstring& folder,
                 const wchar_t* verb = nullptr) {
  const ComApartment apartment;
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // No message boxes of the shell's own (the launcher reports failures itself), and the call
  // returns only once the shell has finished handing the target over.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = verb;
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

// A system error code as a result: the missing target's two codes count as missing.
Status status_of(DWORD error) {
  if (error == ERROR_SUCCESS) return {};
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Status::missing({});
  return system_failure(error);
}

// Opens target with the shell's verb (the default one when null) in the target's own folder.
// Cancelled when the user declined the system's consent prompt.
Status open_with_verb(const std::string& target, const wchar_t* verb) {
  if (unusable(target)) return Status::missing({});
  std::wstring file;
  if (!to_wide(target, file)) return status_of(ERROR_NO_UNICODE_TRANSLATION);
  const DWORD error = shell_open(file, folder_of(file), verb);
  return error == ERROR_CANCELLED ? Status::cancelled() : status_of(error);
}

// The file manager ended (or restarted) while the call was still talking to it, after the call
// had reached it: the folder window was shown or is beyond helping, and an error box would only
// report a failure of a window the user may be looking at.
bool file_manager_went_away(HRESULT result) {
  // The remote call failed (RPC_S_CALL_FAILED), as a system error turned into an HRESULT.
  constexpr auto kRemoteCallFailed = static_cast<HRESULT>(0x800706BEUL);
  return result == RPC_E_DISCONNECTED || result == RPC_E_SERVER_DIED || result == kRemoteCallFailed;
}

// Opens an Explorer window on the folder of target with target selected.
Status show_selected_in_explorer(const std::string& target) {
  if (unusable(target)) return Status::missing({});
  std::wstring file;
  if (!to_wide(target, file)) return status_of(ERROR_NO_UNICODE_TRANSLATION);
  // The shell wants a full path; a relative one is taken from the working folder.
  const DWORD needed = GetFullPathNameW(file.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return status_of(GetLastError());
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(file.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return status_of(GetLastError());
  full.resize(written);
  if (GetFileAttributesW(full.c_str()) == INVALID_FILE_ATTRIBUTES) return status_of(GetLastError());
  const ComApartment apartment;
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(full.c_str());
  if (item == nullptr) return status_of(ERROR_FILE_NOT_FOUND);
  const HRESULT result = SHOpenFolderAndSelectItems(item, 0, nullptr, 0);
  ILFree(item);
  if (SUCCEEDED(result) || file_manager_went_away(result)) return {};
  return system_failure(static_cast<DWORD>(result));
}

class WindowsOpener final : public Opener {
 public:
  Status open_target(const std::string& target) override {
    Status result = open_with_verb(target, nullptr);
    // A program that asks for administrator rights itself: declining is reported as before.
    if (result.code == Status::Code::cancelled) return status_of(ERROR_CANCELLED);
    return result;
  }

  Status open_web_address(const std::string& address) override {
    std::wstring wide;
    if (unusable(address) || address.front() == '-' || !to_wide(address, wide)) {
      return Status::failure("这不是可以打开的网址");
    }
    return status_of(shell_open(wide, {}));
  }

  Status show_in_folder(const std::string& target) override {
    return show_selected_in_explorer(target);
  }

  bool can_run_as_administrator() const override { return true; }
  // The user saying no to the consent prompt is no failure: nothing is reported.
  Status run_as_administrator(const std::string& target) override {
    return open_with_verb(target, L"runas");
  }
};

}  // namespace

std::unique_ptr<Opener> make_system_opener() {
  return std::make_unique<WindowsOpener>();
}

}  // namespace tessarin::platform
