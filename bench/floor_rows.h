// The rows of the floors' list (bench/floor.cpp, bench/floor_windows.cpp): the lines of a file
// inserted into the list ".list" with one command, as Tessarin fills its list, row 0 selected.
#pragma once

#include <tcl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

// Inserts the rows into ".list" of the interpreter; reports a failure on stderr.
inline void insert_floor_rows(Tcl_Interp* interp, const std::vector<std::string>& rows) {
  std::vector<Tcl_Obj*> words = {Tcl_NewStringObj(".list", -1), Tcl_NewStringObj("insert", -1),
                                 Tcl_NewStringObj("end", -1)};
  for (const std::string& row : rows) {
    words.push_back(Tcl_NewStringObj(row.data(), static_cast<int>(row.size())));
  }
  for (Tcl_Obj* word : words) Tcl_IncrRefCount(word);
  if (Tcl_EvalObjv(interp, static_cast<int>(words.size()), words.data(), 0) != TCL_OK ||
      Tcl_Eval(interp, ".list selection set 0; .list see 0") != TCL_OK) {
    std::fprintf(stderr, "floor: %s\n", Tcl_GetStringResult(interp));
  }
  for (Tcl_Obj* word : words) Tcl_DecrRefCount(word);
}

}  // namespace bench
