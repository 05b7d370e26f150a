// The entry point on Windows (wmain, built with -municode): the wide command line becomes UTF-8
// arguments; and the script libraries beside the exe, found through TCL_LIBRARY at start.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/startup.h"
#include "platform/wide_text_windows.h"

int wmain(int argc, wchar_t** argv) {
  // argv in UTF-16 as the system gave it, so Chinese arguments keep every character (main's
  // narrow argv would be in the ANSI code page).
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(tessarin::to_utf8(argv[i]));
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return tessarin::program_main(argc, pointers.data());
}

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
