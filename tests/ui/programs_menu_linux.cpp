// The test's menu of programs on Linux: application folders of its own, read on the desktop XFCE
// in Chinese.
#include "ui/programs_menu.h"

#include <filesystem>
#include <string>

#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin::testing {

struct ProgramsMenu::Place {
  TempFolder folder;
  int count = 0;
  EnvironmentValue data_home{"XDG_DATA_HOME", (folder / "home").c_str()};
  EnvironmentValue data_dirs{"XDG_DATA_DIRS", (folder / "system").c_str()};
  EnvironmentValue desktop{"XDG_CURRENT_DESKTOP", "XFCE"};
  EnvironmentValue language{"LANGUAGE", "zh_CN"};
  EnvironmentValue all{"LC_ALL", nullptr};
};

bool ProgramsMenu::has_desktops() {
  return true;
}

ProgramsMenu::ProgramsMenu() : place_(std::make_unique<Place>()) {
  std::filesystem::create_directories(place_->folder / "home/applications");
  std::filesystem::create_directories(place_->folder / "system/applications");
}

ProgramsMenu::~ProgramsMenu() = default;

// The name as the Chinese translation of an English one, so that the user's language is read.
std::string ProgramsMenu::add(const std::string& name, Kind kind) {
  const std::filesystem::path file = place_->folder / "system/applications" /
                                     ("program" + std::to_string(++place_->count) + ".desktop");
  std::string text = "[Desktop Entry]\nType=Application\nExec=true\nName=Untranslated " +
                     std::to_string(place_->count) + "\nName[zh_CN]=" + name + "\n";
  if (kind == Kind::hidden) text += "NoDisplay=true\n";
  if (kind == Kind::other_desktop) text += "OnlyShowIn=KDE;\n";
  write_bytes(file, text);
  return file.string();
}

std::string ProgramsMenu::group() const {
  return "";
}

}  // namespace tessarin::testing
