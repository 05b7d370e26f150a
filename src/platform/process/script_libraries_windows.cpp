// Where Tcl finds its script libraries on Windows: the lib folder beside the exe, named through
// TCL_LIBRARY in the process environment while Tcl starts; the user's own value comes back after.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/base/wide_text_windows.h"
#include "platform/process/startup.h"

namespace tessarin::platform {

namespace {

constexpr const wchar_t* kVariable = L"TCL_LIBRARY";

// The value TCL_LIBRARY had before prepare_script_libraries changed it; none when it was unset.
std::optional<std::wstring> users_value;
bool changed = false;

std::optional<std::wstring> process_value() {
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(kVariable, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::wstring();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);
  }
}

}  // namespace

// Sets TCL_LIBRARY in the C runtime's and the process's environment (_wputenv_s sets both).
Status prepare_script_libraries() {
  const std::wstring exe = module_path();
  const auto separator = exe.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return Status::success();
  const std::wstring lib = exe.substr(0, separator) + L"\\lib";
  const std::wstring library = lib + L"\\tcl8.6";
  if (!changed) users_value = process_value();
  changed = true;
  _wputenv_s(kVariable, library.c_str());
  // The first script each of Tcl and Tk reads: without them neither can start.
  for (const wchar_t* script : {L"\\tcl8.6\\init.tcl", L"\\tk8.6\\tk.tcl"}) {
    const std::wstring file = lib + script;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return Status::missing(
          "the script libraries are missing beside the program: " + to_utf8(file) + " not found");
    }
  }
  return Status::success();
}

// Gives both environments back the user's value, or removes the variable from both when the
// user had none (_wputenv_s with an empty value removes it).
void forget_script_libraries() {
  if (!changed) return;
  changed = false;
  _wputenv_s(kVariable, users_value ? users_value->c_str() : L"");
  // A variable that is set but empty exists in the process environment only.
  if (users_value && users_value->empty()) SetEnvironmentVariableW(kVariable, L"");
}

}  // namespace tessarin::platform
