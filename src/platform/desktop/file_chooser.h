// The desktop's own dialog for choosing files to open, where the program must ask the desktop
// for it (the XDG desktop portal on Linux); elsewhere Tk's dialog is already the system's.
#pragma once

#include <string>
#include <vector>

namespace tessarin::platform {

struct FileChooserFilter {
  std::string label;
  std::vector<std::string> patterns;  // globs such as "*.desktop"; "*" for every file
};

struct FileChooserRequest {
  std::string parent_window;  // the main window's id as the system names it ("x11:1c00003")
  std::string title;
  std::vector<FileChooserFilter> filters;  // the first is in force when it opens
  bool multiple = false;
  std::string folder;  // where it opens (UTF-8), empty for the desktop's choice
};

struct FileChooserAnswer {
  enum class Outcome { chosen, cancelled, unavailable };
  Outcome outcome = Outcome::unavailable;  // unavailable: no desktop dialog answered
  std::vector<std::string> paths;          // the chosen files, in the dialog's order
};

// Whether this system has such a dialog to ask for at all (false on Windows).
bool has_desktop_file_chooser();

// Shows the desktop's dialog and waits until the user closes it: it blocks the calling thread,
// which must not be the window's (run it off that thread). Unavailable at once where the desktop
// has no such dialog or does not answer.
FileChooserAnswer choose_files_on_desktop(const FileChooserRequest& request);

// The folder where a file dialog opens: the user's home folder on Linux; empty on Windows, whose
// dialog remembers its own.
std::string file_dialog_start_folder();

}  // namespace tessarin::platform
