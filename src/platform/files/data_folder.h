// The per-user data folder: where the program keeps its two files when told to use it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/base/status.h"

namespace tessarin::platform {

// This program's data folder, or why there is none.
struct DataFolder {
  std::filesystem::path folder;      // empty when the folder could not be found or made
  std::string error;                 // the reason, when folder is empty (the system's words)
  Problem problem = Problem::other;  // its kind
  std::filesystem::path where;       // the folder it is about, when one is
};

// Finds this program's folder in the user's data folder and creates it when it is missing (on
// Linux readable by the user alone; missing parents are made the same way). An existing folder
// is used as it is. Linux: $XDG_DATA_HOME/tessarin, or ~/.local/share/tessarin when
// XDG_DATA_HOME is unset, empty or relative. Windows: %LOCALAPPDATA%\Tessarin.
DataFolder make_user_data_folder();

// Where make_user_data_folder finds the folder, without making it; empty when it finds none.
std::filesystem::path find_user_data_folder();

// The Linux rule alone, without touching the disk: xdg_data_home/tessarin when xdg_data_home is
// an absolute path, else home/.local/share/tessarin when home is one; empty otherwise. Null
// stands for an unset variable. Defined on Linux only.
std::filesystem::path xdg_user_data_folder(const char* xdg_data_home, const char* home);

}  // namespace tessarin::platform
