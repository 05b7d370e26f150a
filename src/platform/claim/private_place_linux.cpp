// The private folders of the Linux folder claim, for when another user holds its name: the places
// that may hold it, made and checked so that no other user can enter or change them, and the
// identity of the files in them.
#include <errno.h>
#include <pwd.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/claim/folder_claim_linux_for_tests.h"
#include "platform/claim/folder_claim_linux_parts.h"

namespace tessarin::platform {
namespace claim_detail {

Failure failure_of(const std::string& what, int error, ClaimProblem problem) {
  return {what + ": " + strerror(error), problem, what,
          std::error_code(error, std::generic_category())};
}

// Why path may not hold the claim, or nothing when it is a real folder (not a symbolic link) of
// this user that no one else may enter or change.
std::optional<Failure> not_private(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    return failure_of(path, errno, ClaimProblem::place_unusable);
  }
  if (!S_ISDIR(info.st_mode)) {
    return Failure{path + " is not a folder", ClaimProblem::place_not_a_folder, path, {}};
  }
  if (info.st_uid != geteuid()) {
    return Failure{path + " belongs to another user", ClaimProblem::place_of_other_user, path, {}};
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return Failure{path + " is open to other users", ClaimProblem::place_open_to_others, path, {}};
  }
  return std::nullopt;
}

// The longest folder whose socket names fit sun_path (108 bytes with the final NUL), with room for
// "/<device>:<inode>.socket".
constexpr std::size_t kMaxFolderLength = sizeof(sockaddr_un::sun_path) - 1 - 48;

// Makes the claims' folder (mode 0700) when it is missing, and checks that it is private.
PlaceState prepare_place(const std::string& folder, Failure& failure) {
  if (folder.size() > kMaxFolderLength) {
    failure = {folder + ": the name is too long for a socket",
               ClaimProblem::place_name_too_long,
               folder,
               {}};
    return PlaceState::failed;
  }
  if (mkdir(folder.c_str(), 0700) == 0) {
    chmod(folder.c_str(), 0700);  // whatever the umask took away from the owner
  } else if (errno != EEXIST) {
    failure = failure_of(folder, errno, ClaimProblem::place_unusable);
    return PlaceState::failed;
  }
  if (auto problem = not_private(folder)) {
    failure = std::move(*problem);
    return PlaceState::unsafe;
  }
  return PlaceState::usable;
}

std::optional<FileId> id_of_path(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

std::optional<FileId> id_of_descriptor(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// True when path names the file id, not a file made in its place.
bool path_names(const std::string& path, const std::optional<FileId>& id) {
  return id && id_of_path(path) == id;
}

ClaimFiles files_of(const std::string& folder, const std::string& identity) {
  return {folder, folder + "/" + identity + ".lock", folder + "/" + identity + ".socket"};
}

}  // namespace claim_detail

std::vector<std::string> claim_places() {
  // /tmp comes first: it is there for every start, with a login session or without one (su, a
  // cron job, ssh without a session manager), where /run/user/<uid> exists only while the user
  // has a session. The runtime folder serves when /tmp cannot (another user made our folder
  // there first), and a folder in the home named by the user database (never $HOME) when
  // neither can, so that another user cannot block every place.
  const std::string uid = std::to_string(geteuid());
  std::vector<std::string> places{"/tmp/tessarin-" + uid};
  const std::string runtime = "/run/user/" + uid;
  if (!claim_detail::not_private(runtime)) places.push_back(runtime + "/tessarin");
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    places.push_back(std::string(found->pw_dir) + "/.tessarin-claims");
  }
  return places;
}

}  // namespace tessarin::platform
