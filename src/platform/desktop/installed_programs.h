// The programs installed for this user, as the desktop's menu lists them: desktop entries of the
// application folders on Linux, the Start menu's shortcuts on Windows.
#pragma once

#include <string>
#include <vector>

namespace tessarin::platform {

struct InstalledProgram {
  std::string name;   // in the user's language where the entry has one (UTF-8)
  std::string group;  // the menu folder it sits in (Windows), empty at the top
  std::string path;   // the file to add to the list (UTF-8, the system's own form)
};

// Reads the menus' folders (a side effect: the file system is read, which may take a moment on a
// cold start). Entries the menus would not show are left out; each entry appears once, the
// user's own one where the user's and the system's folders hold the same. In no particular order.
std::vector<InstalledProgram> installed_programs();

}  // namespace tessarin::platform
