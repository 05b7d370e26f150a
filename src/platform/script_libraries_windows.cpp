// Where Tcl finds its script libraries on Windows: the lib folder beside the exe, named through
// TCL_LIBRARY in the process environment.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "platform/startup.h"
#include "platform/wide_text_windows.h"

namespace tessarin {

// Sets TCL_LIBRARY in the C runtime's and the process's environment (_wputenv_s sets both).
void prepare_script_libraries() {
  const std::wstring exe = module_path();
  const auto separator = exe.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return;
  const std::wstring library = exe.substr(0, separator) + L"\\lib\\tcl8.6";
  _wputenv_s(L"TCL_LIBRARY", library.c_str());
}

// An empty value removes the variable from both environments.
void forget_script_libraries() {
  _wputenv_s(L"TCL_LIBRARY", L"");
}

}  // namespace tessarin
