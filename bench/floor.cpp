// The floor of the start-up and memory benchmarks: a bare Tk program that does what any program
// with Tessarin's window must do and nothing more. It loads the Noto CJK font and tkdnd as
// Tessarin does, shows a 680x660 window with one list, and with --rows inserts the lines of a
// file as rows; with --copy it reads a file and writes the same bytes back durably first (the
// raw cost of Tessarin's read and write-back at start). Then it runs the event loop until killed.
#include <tcl.h>
#include <tk.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_util.h"
#include "floor_rows.h"

namespace {

int eval(Tcl_Interp* interp, const char* script) {
  const int code = Tcl_Eval(interp, script);
  if (code != TCL_OK) std::fprintf(stderr, "bench_floor: %s\n", Tcl_GetStringResult(interp));
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rows_file;
  std::string copy_file;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rows") == 0) rows_file = argv[i + 1];
    if (std::strcmp(argv[i], "--copy") == 0) copy_file = argv[i + 1];
  }
  Tcl_FindExecutable(argv[0]);
  Tcl_Interp* interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    std::fprintf(stderr, "bench_floor: %s\n", Tcl_GetStringResult(interp));
    return 1;
  }
  // The same font choice as the program's look on X11.
  eval(interp, R"tcl(
    foreach family {"Noto Sans CJK SC" "Noto Sans CJK" "WenQuanYi Micro Hei"} {
      if {$family in [font families]} {
        foreach name {TkDefaultFont TkTextFont TkMenuFont TkHeadingFont TkCaptionFont
                      TkSmallCaptionFont TkIconFont TkTooltipFont} {
          font configure $name -family $family -size 9
        }
        break
      }
    }
    catch {package require tkdnd}
    wm title . "Tessarin floor"
    wm geometry . 680x660
    listbox .list -width 90 -height 14
    pack .list -fill both -expand 1
  )tcl");

  if (!copy_file.empty()) bench::write_durably(copy_file, bench::read_file(copy_file));
  if (!rows_file.empty()) bench::insert_floor_rows(interp, bench::read_lines(rows_file));
  Tk_MainLoop();
  return 0;
}
