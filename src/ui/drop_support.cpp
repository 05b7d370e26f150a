#include "ui/drop_support.h"

namespace tessarin {

namespace {

// tkdnd 2.6 turns each percent-escaped byte of a dropped file address into one character of
// its own, so every name outside ASCII arrives garbled. Where the loaded version does that, its
// decoder is replaced by one that collects the bytes and reads them as UTF-8.
constexpr const char* kUtf8AddressDecoder = R"tcl(
if {[info commands ::tkdnd::urn_unquote] ne ""
    && [::tkdnd::urn_unquote %E4%B8%AD] ne "\u4e2d"} {
  proc ::tkdnd::urn_unquote {url} {
    set bytes ""
    set start 0
    while {[regexp -start $start -indices {%[0-9a-fA-F]{2}} $url match]} {
      lassign $match first last
      append bytes [encoding convertto utf-8 [string range $url $start [expr {$first - 1}]]]
      append bytes [binary format H2 [string range $url [expr {$first + 1}] $last]]
      set start [expr {$last + 1}]
    }
    append bytes [encoding convertto utf-8 [string range $url $start end]]
    return [encoding convertfrom utf-8 $bytes]
  }
}
)tcl";

}  // namespace

bool load_drop_library(tk::Interp& interp) {
  try {
    if (interp.eval_fixed("expr {![catch {package require tkdnd}]}").str() != "1") return false;
  } catch (const tk::TclError&) {
    return false;
  }
  try {
    interp.eval_fixed(kUtf8AddressDecoder);
  } catch (const tk::TclError&) {
    // Dropping still works; only names outside ASCII may arrive garbled.
  }
  return true;
}

}  // namespace tessarin
