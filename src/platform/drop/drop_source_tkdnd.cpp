// File drops through tkdnd on X11: the library's loading, its repairs, and the drop binding.
#include "platform/drop/drop_source.h"

#include <memory>

#include "model/text.h"

namespace tessarin::platform {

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
// never to a widget nested deeper, so a list inside frames gets no drop. Asking the X server
// which window is under the pointer does not help either: GTK 3 drag sources put their drag
// icon there, so the answer is the icon. The position handler is wrapped to pass the drag on to
// the registered drop target of the same top level whose own geometry holds the pointer (the
// innermost when they nest); a position anywhere else on the window goes to its first
// registered target, so that no drop on the window is refused unseen.
constexpr const char* kDropTargetByGeometry = R"tcl(
namespace eval ::tessarin::dnd {
  variable targets {}
  proc target_at {window rootX rootY} {
    variable targets
    if {![winfo exists $window]} {return ""}
    set top [winfo toplevel $window]
    set found ""
    set found_depth -1
    set first ""
    foreach target $targets {
      if {![winfo exists $target] || [winfo toplevel $target] ne $top
          || ![winfo ismapped $target] || ![winfo viewable $target]} continue
      if {$first eq ""} {set first $target}
      set x [winfo rootx $target]
      set y [winfo rooty $target]
      if {$rootX < $x || $rootX >= $x + [winfo width $target]
          || $rootY < $y || $rootY >= $y + [winfo height $target]} continue
      set depth [llength [split $target .]]
      if {$depth > $found_depth} {
        set found $target
        set found_depth $depth
      }
    }
    if {$found eq ""} {return $first}
    return $found
  }
}
if {[info procs ::tkdnd::xdnd::_HandleXdndPosition] ne ""
    && [info procs ::tkdnd::xdnd::_HandleXdndPositionAtTarget] eq ""} {
  rename ::tkdnd::xdnd::_HandleXdndPosition ::tkdnd::xdnd::_HandleXdndPositionAtTarget
  proc ::tkdnd::xdnd::_HandleXdndPosition {drop_target rootX rootY args} {
    if {![catch {::tessarin::dnd::target_at $drop_target $rootX $rootY} target]
        && $target ne ""} {
      set drop_target $target
    }
    tailcall ::tkdnd::xdnd::_HandleXdndPositionAtTarget $drop_target $rootX $rootY {*}$args
  }
}
)tcl";

}  // namespace

namespace {

bool load_drop_library(tk::Interp& interp) {
  try {
    if (interp.eval_fixed("expr {![catch {package require tkdnd}]}").str() != "1") return false;
  } catch (const tk::TclError&) {
    return false;
  }
  for (const char* repair : {kUtf8AddressDecoder, kDropTargetByGeometry}) {
    try {
      interp.eval_fixed(repair);
    } catch (const tk::TclError&) {
      // The library is used as it is.
    }
  }
  return true;
}

class TkdndDropSource : public DropSource {
 public:
  TkdndDropSource(tk::Interp& interp, bool loaded) : interp_(interp), loaded_(loaded) {}

  bool accept_drops(const std::string& widget, DropHandler handler, DropHover hover) override {
    if (!loaded_) return false;
    try {
      // Whether hover was last told that a drag is over the widget; both commands share it.
      auto shown = std::make_shared<bool>(false);
      auto tell = [hover = std::move(hover), shown](bool over) {
        if (hover && over != *shown) hover(over);
        *shown = over;
      };
      // The result is the drop action reported to the drag source, at once.
      interp_.create_command("::tessarin::on_files_dropped",
                             [handler = std::move(handler), tell](const auto& args) {
                               tell(false);
                               handler(read_drop_paths(args.empty() ? "" : args[0]));
                               return std::string("copy");
                             });
      // tkdnd sends positions and the leave only for a drag carrying files. Its <<DropEnter>>
      // would also move the keyboard focus to the list, away from an open dialog, so the first
      // position of a drag counts as its coming instead. A position's result is its action.
      interp_.create_command("::tessarin::on_drop_hover", [tell](const auto& args) {
        tell(!args.empty() && args[0] == "1");
        return std::string("copy");
      });
      interp_.call({"::tkdnd::drop_target", "register", widget, "DND_Files"});
      interp_.call({"lappend", "::tessarin::dnd::targets", widget});
      interp_.call({"bind", widget, "<<Drop:DND_Files>>", "::tessarin::on_files_dropped %D"});
      interp_.call({"bind", widget, "<<DropPosition>>", "::tessarin::on_drop_hover 1"});
      interp_.call({"bind", widget, "<<DropLeave>>", "::tessarin::on_drop_hover 0"});
      return true;
    } catch (const tk::TclError&) {
      return false;
    }
  }

 private:
  tk::Interp& interp_;
  bool loaded_;
};

}  // namespace

std::unique_ptr<DropSource> make_drop_source(tk::Interp& interp) {
  const bool loaded = load_drop_library(interp);
  return std::make_unique<TkdndDropSource>(interp, loaded);
}

namespace {

bool is_wrapping(char c) {
  return c == '{' || c == '}' || c == '"';
}

// Removes braces and double quotes from both ends until neither end is one of them.
std::string strip_wrapping(std::string text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_wrapping(text[begin])) ++begin;
  while (end > begin && is_wrapping(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> read_drop_paths(std::string_view data) {
  std::vector<std::string> paths;
  if (const auto elements = tk::Interp::split_list(data)) {
    for (const auto& element : *elements) {
      std::string path = strip_wrapping(trim(element));
      if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
  }
  std::string whole = trim(data);
  if (!whole.empty()) paths.push_back(strip_wrapping(std::move(whole)));
  return paths;
}

}  // namespace tessarin::platform
