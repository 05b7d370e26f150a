// The floor of the Windows start-up benchmark: a bare static Tk program built with the same
// toolchain and libraries as tessarin.exe, doing what any program with Tessarin's window must
// do on Windows and nothing more. It points Tcl at the script libraries beside the exe (as
// tessarin.exe does), starts Tcl and Tk, shows a 680x660 window with one list, and with
// --rows FILE inserts the lines of that UTF-8 file as rows. Then it runs the event loop until
// it is ended. With TESSARIN_START_TRACE set it appends its steps to that file as the program
// does (main, Tcl and Tk, the window with its list).
#include <tcl.h>
#include <tk.h>
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "floor_rows.h"
#include "platform/base/wide_text_windows.h"
#include "ui/start_trace.h"

namespace {

int eval(Tcl_Interp* interp, const char* script) {
  const int code = Tcl_Eval(interp, script);
  if (code != TCL_OK)
    std::fprintf(stderr, "bench_floor_windows: %s\n", Tcl_GetStringResult(interp));
  return code;
}

std::vector<std::string> read_lines(const std::wstring& file) {
  std::vector<std::string> lines;
  std::ifstream in(file.c_str(), std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  tessarin::trace_start_step("main");
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::wstring rows_file;
  for (int i = 1; argv && i + 1 < argc; i += 2) {
    if (std::wstring(argv[i]) == L"--rows") rows_file = argv[i + 1];
  }
  // The script libraries beside the exe, found as tessarin.exe finds them.
  const std::wstring exe = tessarin::platform::module_path();
  const std::wstring library = exe.substr(0, exe.find_last_of(L'\\')) + L"\\lib\\tcl8.6";
  _wputenv_s(L"TCL_LIBRARY", library.c_str());
  Tcl_FindExecutable(nullptr);
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    std::fprintf(stderr, "bench_floor_windows: %s\n", Tcl_GetStringResult(interp));
    return 1;
  }
  _wputenv_s(L"TCL_LIBRARY", L"");
  tessarin::trace_start_step("Tcl and Tk");
  eval(interp, R"tcl(
    wm title . "Tessarin floor"
    wm geometry . 680x660
    listbox .list -width 90 -height 14
    pack .list -fill both -expand 1
  )tcl");
  if (!rows_file.empty()) bench::insert_floor_rows(interp, read_lines(rows_file));
  tessarin::trace_start_step("window and list");
  Tk_MainLoop();
  return 0;
}
