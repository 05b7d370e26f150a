// Why a new interpreter's Tk could not start, told from the words Tcl and Tk gave: they report
// the failure only as an English message.
#pragma once

#include <string_view>

namespace tessarin::tk {

enum class StartFault {
  no_display,           // X11: no display named (DISPLAY unset)
  display_unreachable,  // X11: the named display does not answer
  scripts_unusable,     // a script of Tcl's or Tk's own is missing or cannot be read
  other,
};

inline StartFault start_fault_of(std::string_view words) {
  const auto has = [words](std::string_view part) { return words.find(part) != words.npos; };
  if (has("no display name")) return StartFault::no_display;
  if (has("couldn't connect to display")) return StartFault::display_unreachable;
  if (has("Can't find a usable") || (has("couldn't read file") && has(".tcl")))
    return StartFault::scripts_unusable;
  return StartFault::other;
}

}  // namespace tessarin::tk
