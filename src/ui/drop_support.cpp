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

// On X11, tkdnd 2.6 hands a drag over to the child of the top-level window under the pointer,
// never to a widget nested deeper, so a list inside frames gets no drop. The position handler
// is wrapped to pass on the innermost registered drop target under the pointer instead; where
// the library already names a registered target, nothing changes.
constexpr const char* kNestedDropTargets = R"tcl(
if {[info procs ::tkdnd::xdnd::_HandleXdndPosition] ne ""
    && [info procs ::tkdnd::xdnd::_HandleXdndPositionAtTarget] eq ""} {
  rename ::tkdnd::xdnd::_HandleXdndPosition ::tkdnd::xdnd::_HandleXdndPositionAtTarget
  proc ::tkdnd::xdnd::_HandleXdndPosition {drop_target rootX rootY args} {
    if {[bind $drop_target <<DropTargetTypes>>] eq ""
        && ![catch {winfo containing -displayof $drop_target $rootX $rootY} widget]} {
      while {$widget ne "" && [bind $widget <<DropTargetTypes>>] eq ""
             && [winfo toplevel $widget] ne $widget} {
        set widget [winfo parent $widget]
      }
      if {$widget ne "" && [bind $widget <<DropTargetTypes>>] ne ""} {
        set drop_target $widget
      }
    }
    tailcall ::tkdnd::xdnd::_HandleXdndPositionAtTarget $drop_target $rootX $rootY {*}$args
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
  for (const char* repair : {kUtf8AddressDecoder, kNestedDropTargets}) {
    try {
      interp.eval_fixed(repair);
    } catch (const tk::TclError&) {
      // The library is used as it is.
    }
  }
  return true;
}

}  // namespace tessarin
