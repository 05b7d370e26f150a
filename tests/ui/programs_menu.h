// A test helper: a menu of installed programs of the test's own, which the program reads as the
// system's: on Linux private application folders, on Windows a folder in the user's Start menu.
#pragma once

#include <memory>
#include <string>

namespace tessarin::testing {

class ProgramsMenu {
 public:
  enum class Kind {
    shown,
    hidden,         // Linux: NoDisplay; Windows: the file's hidden attribute
    other_desktop,  // Linux only: shown only on another desktop
  };
  // Whether entries can be meant for another desktop (Linux).
  static bool has_desktops();

  ProgramsMenu();
  ~ProgramsMenu();
  ProgramsMenu(const ProgramsMenu&) = delete;
  ProgramsMenu& operator=(const ProgramsMenu&) = delete;

  // Puts a program called name (UTF-8) into the menu; answers its path as the list stores it.
  std::string add(const std::string& name, Kind kind = Kind::shown);
  // The menu folder the dialog names after each of this menu's programs; empty for none.
  std::string group() const;

 private:
  struct Place;
  std::unique_ptr<Place> place_;
};

}  // namespace tessarin::testing
