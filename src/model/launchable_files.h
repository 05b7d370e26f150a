// The file name endings that tell what a launchable file is, in one table with one letter-case
// rule, for every system: what drops take, what runs as administrator, desktop entries, internet
// shortcuts and shell scripts.
#pragma once

#include <string_view>

namespace tessarin {

// What a file whose name ends in a given way is, for the program's own decisions.
enum class FileEnding {
  none,
  program,            // .exe .com: a Windows program
  batch_file,         // .bat .cmd: a Windows batch file
  shortcut,           // .lnk: a Windows shortcut
  internet_shortcut,  // .url: an internet shortcut file
  desktop_entry,      // .desktop: a desktop entry (Linux)
  shell_script,       // .sh after at least one other character: a shell script (Linux)
};

// The ending of name (a file name or a whole path), compared in ASCII letter case only: file
// systems and desktops match these endings byte for byte after folding A-Z, so no other letter
// (the Kelvin sign, dotted capital I) stands in for one of theirs.
FileEnding file_ending(std::string_view name);

// Files every system's drops take by their name alone: programs but .com, shortcuts, batch files
// and internet shortcuts.
bool dropped_by_name(std::string_view name);

// Programs, batch files and shortcuts: what the system can run with administrator rights.
bool runs_as_administrator_by_name(std::string_view name);

}  // namespace tessarin
