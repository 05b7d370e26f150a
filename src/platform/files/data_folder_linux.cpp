// The per-user data folder on Linux, after the XDG base directory rules.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "platform/base/xdg_folders_linux.h"
#include "platform/files/data_folder.h"

namespace tessarin::platform {
namespace {

namespace fs = std::filesystem;

// The home folder: $HOME, or the password database's entry when HOME is unusable.
const char* home_folder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home == '/') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? entry->pw_dir : nullptr;
}

// Creates folder and its missing parents with mode 0700 (less when the umask says so); an
// existing folder is left as it is. Answers the failure, with an empty folder, or nothing.
std::optional<DataFolder> create_owner_only(const fs::path& folder) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (mkdir(partial.c_str(), 0700) == 0) continue;
    const int error = errno;
    struct stat info {};
    if (stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;  // it was there
    if (error == EEXIST) {
      return DataFolder{
          {}, partial.string() + ": exists and is not a folder", Problem::not_a_folder, partial};
    }
    return DataFolder{{},
                      partial.string() + ": " + std::strerror(error),
                      problem_of(std::error_code(error, std::generic_category())),
                      partial};
  }
  return std::nullopt;
}

}  // namespace

fs::path xdg_user_data_folder(const char* xdg_data_home, const char* home) {
  const fs::path base = xdg_base_folder(xdg_data_home, home, ".local/share");
  return base.empty() ? fs::path() : base / "tessarin";
}

fs::path find_user_data_folder() {
  return xdg_user_data_folder(std::getenv("XDG_DATA_HOME"), home_folder());
}

DataFolder make_user_data_folder() {
  const fs::path folder = find_user_data_folder();
  if (folder.empty()) {
    return {{},
            "no data folder: neither XDG_DATA_HOME nor the home folder is an absolute path",
            Problem::no_home_folder,
            {}};
  }
  if (std::optional<DataFolder> failed = create_owner_only(folder)) return *failed;
  return {folder, {}, Problem::other, {}};
}

}  // namespace tessarin::platform
