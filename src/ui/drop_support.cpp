#include "ui/drop_support.h"

namespace tessarin {

bool load_drop_library(tk::Interp& interp) {
  try {
    return interp.eval_fixed("expr {![catch {package require tkdnd}]}").str() == "1";
  } catch (const tk::TclError&) {
    return false;
  }
}

}  // namespace tessarin
