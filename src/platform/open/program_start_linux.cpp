// Starting a program directly on Linux: posix_spawn in the program's own folder and session,
// with PWD naming that folder; and the working folder that a relative target is read against.
#include "platform/open/program_start_linux.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "platform/open/child_reaper_linux.h"

namespace tessarin::platform {
namespace {

// Whether the folder can be made the working folder, and the system's reason when not.
int folder_error(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return access(folder.c_str(), X_OK) == 0 ? 0 : errno;
}

// The text of PWD for a program that starts in `folder` (an absolute path): the folder as named,
// without "." and empty components, so that it keeps the names of the links that lead there, as
// a shell's "cd" does. With a ".." component its real path, as the kernel resolves "..".
std::string working_folder_variable(const std::string& folder) {
  std::string named;
  bool up = false;
  for (std::size_t from = 0; from <= folder.size();) {
    const std::size_t slash = std::min(folder.find('/', from), folder.size());
    const std::string_view part = std::string_view(folder).substr(from, slash - from);
    up = up || part == "..";
    if (!part.empty() && part != ".") (named += '/') += part;
    from = slash + 1;
  }
  if (up) {
    const std::unique_ptr<char, decltype(&free)> real(realpath(folder.c_str(), nullptr), &free);
    if (real) named = real.get();
  }
  return "PWD=" + (named.empty() ? std::string("/") : named);
}

}  // namespace

// The folder part of an absolute path, as written (a link's own folder, not its target's).
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Starts the program at the absolute path `program` with the arguments `args` (absolute paths,
// never options) in `folder`, in a session of its own, with standard input from /dev/null, only
// the standard descriptors, default signal handling and nothing blocked, whatever the launcher
// has (its X connection, Tcl's ignored SIGPIPE), and the launcher's environment with PWD naming
// `folder` instead of the launcher's own working folder. posix_spawn reports a failed exec as its
// result; the reaper thread collects the program when it ends.
Status start_program(const std::string& program, std::vector<std::string> args,
                     const std::string& folder) {
  std::string arg0 = program;
  std::vector<char*> argv = {arg0.data()};
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::string pwd = working_folder_variable(folder);
  std::vector<char*> envp = {pwd.data()};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with("PWD=")) continue;
    envp.push_back(*entry);
  }
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program finds its own files relative to the folder it was started from, as after a
  // double-click in a file manager.
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  const int err =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (err == 0) {
    reap_when_done(pid);
    return {};
  }
  // The folder is entered before the exec, so a folder that cannot be entered explains any
  // failure.
  if (const int folder_err = folder_error(folder); folder_err != 0) {
    Status status = Status::failure(std::strerror(folder_err), Problem::program_folder_unusable);
    status.cause = problem_of(std::error_code(folder_err, std::generic_category()));
    return status;
  }
  if (err == ENOENT) {
    // The file exists, so what is missing is the interpreter named on its "#!" line or the
    // program's loader.
    Status status = Status::failure(std::strerror(err), Problem::interpreter_missing);
    status.cause = Problem::not_found;
    return status;
  }
  return Status::failure(std::strerror(err),
                         problem_of(std::error_code(err, std::generic_category())));
}

// The working folder as an absolute path: $PWD when it names that folder (keeping the names of
// the links that lead there, as a shell does), the real path otherwise. Missing when the folder
// has been removed.
Status current_folder(std::string& folder) {
  struct stat here {};
  struct stat named {};
  const char* pwd = std::getenv("PWD");
  if (pwd != nullptr && pwd[0] == '/' && stat(".", &here) == 0 && stat(pwd, &named) == 0 &&
      here.st_dev == named.st_dev && here.st_ino == named.st_ino) {
    folder = pwd;
    return {};
  }
  const std::unique_ptr<char, decltype(&free)> real(getcwd(nullptr, 0), &free);
  if (!real) {
    const int err = errno;
    return err == ENOENT
               ? Status::missing({})
               : Status::failure(std::strerror(err),
                                 problem_of(std::error_code(err, std::generic_category())));
  }
  folder = real.get();
  return {};
}

}  // namespace tessarin::platform
