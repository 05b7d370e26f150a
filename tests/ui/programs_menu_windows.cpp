// The test's menu of programs on Windows: a folder of its own in the user's Start menu (under
// Wine the prefix's), removed afterwards. The shortcuts are files by name only: the list takes a
// .lnk by its name, and nothing here opens one.
#include <windows.h>
// After windows.h.
#include <knownfolders.h>
#include <shlobj.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "platform/base/paths.h"
#include "support/temp_folder.h"
#include "ui/programs_menu.h"

namespace tessarin::testing {

struct ProgramsMenu::Place {
  std::filesystem::path folder;
  std::string name;
};

bool ProgramsMenu::has_desktops() {
  return false;
}

ProgramsMenu::ProgramsMenu() : place_(std::make_unique<Place>()) {
  PWSTR programs = nullptr;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Programs, KF_FLAG_CREATE, nullptr, &programs))) {
    throw std::runtime_error("no Start menu folder");
  }
  const std::filesystem::path root = programs;
  CoTaskMemFree(programs);
  std::random_device random;
  place_->name = "测试 " + std::to_string(random() % 1000000);
  place_->folder = root / platform::path_from_utf8(place_->name);
  std::filesystem::create_directories(place_->folder);
}

ProgramsMenu::~ProgramsMenu() {
  std::error_code ignored;
  std::filesystem::remove_all(place_->folder, ignored);
}

std::string ProgramsMenu::add(const std::string& name, Kind kind) {
  const std::filesystem::path file = place_->folder / platform::path_from_utf8(name + ".lnk");
  write_bytes(file, "L");
  if (kind == Kind::hidden) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN);
  return platform::path_to_utf8(file);
}

std::string ProgramsMenu::group() const {
  return place_->name;
}

}  // namespace tessarin::testing
