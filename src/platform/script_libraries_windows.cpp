// Where Tcl finds its script libraries on Windows: the lib folder beside the exe, named through
// TCL_LIBRARY in the process environment.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/startup.h"
#include "platform/wide_text_windows.h"

namespace tessarin {

// Sets TCL_LIBRARY in the C runtime's and the process's environment (_wputenv_s sets both).
std::string prepare_script_libraries() {
  const std::wstring exe = module_path();
  const auto separator = exe.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return {};
  const std::wstring lib = exe.substr(0, separator) + L"\\lib";
  const std::wstring library = lib + L"\\tcl8.6";
  _wputenv_s(L"TCL_LIBRARY", library.c_str());
  // The first script each of Tcl and Tk reads: without them neither can start.
  for (const wchar_t* script : {L"\\tcl8.6\\init.tcl", L"\\tk8.6\\tk.tcl"}) {
    const std::wstring file = lib + script;
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES) {
      return "the script libraries are missing beside the program: " + to_utf8(file) + " not found";
    }
  }
  return {};
}

// An empty value removes the variable from both environments.
void forget_script_libraries() {
  _wputenv_s(L"TCL_LIBRARY", L"");
}

}  // namespace tessarin
