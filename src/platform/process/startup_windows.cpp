// The entry point on Windows (wmain, built with -municode): the wide command line becomes UTF-8
// arguments.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/base/wide_text_windows.h"
#include "platform/process/startup.h"

int wmain(int argc, wchar_t** argv) {
  // argv in UTF-16 as the system gave it, so Chinese arguments keep every character (main's
  // narrow argv would be in the ANSI code page).
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) arguments.push_back(tessarin::platform::to_utf8(argv[i]));
  std::vector<char*> pointers;
  for (auto& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return tessarin::program_main(argc, pointers.data());
}
