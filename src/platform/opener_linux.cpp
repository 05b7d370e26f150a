// The desktop's open actions on Linux: programs are started directly, desktop entries and every
// other file go through GIO. Nothing here runs a shell or builds a command line.

#include <errno.h>
#include <fcntl.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "platform/opener.h"

namespace tessarin {
namespace {

struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFree {
  void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<char, GFree>;

struct KeyFileFree {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};

Status failed(std::string reason) {
  return Status::failure(std::move(reason));
}

Status failed_errno(int err) {
  return failed(g_strerror(err));
}

Status failed_gerror(const GError* error) {
  return failed(error != nullptr && error->message != nullptr ? error->message : "unknown error");
}

bool ends_with_desktop(std::string_view name) {
  constexpr std::string_view suffix = ".desktop";
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - suffix.size(),
                    [](char a, char b) { return g_ascii_tolower(a) == g_ascii_tolower(b); });
}

// Marks every descriptor above the standard three close-on-exec; async-signal-safe.
void close_on_exec_from_3(int max_fd) {
#ifdef CLOSE_RANGE_CLOEXEC
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
#endif
  for (int fd = 3; fd < max_fd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
}

// One more than the highest descriptor number the process may have, at most 65536; a system
// call only, so the grandchild may call it.
int descriptor_limit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536));
  }
  return 1024;
}

// Runs in the grandchild, between vfork and exec: async-signal-safe calls only. An exec failure
// is left in exec_errno, which the grandchild shares with the launcher.
[[noreturn]] void exec_program(const char* path, char* const argv[], volatile int* exec_errno,
                               int null_fd) {
  if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
  // The launcher's descriptors (its X connection, its files) are not the program's business.
  close_on_exec_from_3(descriptor_limit());
  // A program starts with default signal handling and nothing blocked, whatever the launcher
  // ignores (Tcl ignores SIGPIPE, for one). The children of vfork have signal dispositions of
  // their own, so this changes nothing in the launcher.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) sigaction(sig, &dfl, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);

  execv(path, argv);
  *exec_errno = errno;
  _exit(127);
}

// Starts the program at an absolute path with no arguments, detached: a short-lived child starts
// a new session, starts the program and exits at once, so the program is never the launcher's
// child and leaves no zombie. Both children come from vfork: they borrow the launcher's memory
// until the program's exec instead of copying its page tables, which made each start cost
// several milliseconds more than the exec itself. The launcher is suspended until the short-lived
// child exits, and by then the program has either been executed or left its exec failure.
Status start_program(const std::string& path) {
  std::string arg0 = path;
  char* argv[] = {arg0.data(), nullptr};
  const char* program_path = path.c_str();

  const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);

  // With every signal blocked, no handler of the launcher can run in the children.
  sigset_t all;
  sigset_t old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  volatile int exec_errno = 0;
  const pid_t child = vfork();
  if (child == 0) {
    setsid();
    const pid_t program = vfork();
    if (program == 0) exec_program(program_path, argv, &exec_errno, null_fd);
    if (program < 0) exec_errno = errno;
    _exit(0);
  }
  const int fork_errno = errno;
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (null_fd >= 0) close(null_fd);
  if (child < 0) return failed_errno(fork_errno);

  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  if (exec_errno == 0) return {};
  if (exec_errno == ENOENT) {
    // The file exists, so what is missing is the interpreter named on its "#!" line or the
    // program's loader.
    return failed(std::string("The program's interpreter was not found (") +
                  g_strerror(exec_errno) + ")");
  }
  return failed_errno(exec_errno);
}

// Opens a file:// or other address in the application the desktop has chosen for it.
Status open_uri(const char* uri, bool missing_is_not_found) {
  GError* raw = nullptr;
  if (g_app_info_launch_default_for_uri(uri, nullptr, &raw)) return {};
  ErrorPtr error(raw);
  if (missing_is_not_found && g_error_matches(raw, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) {
    return Status::missing({});
  }
  return failed_gerror(raw);
}

// A desktop entry of type Application starts its application; one of type Link opens its
// address, as file managers do.
Status open_desktop_entry(const std::string& path) {
  std::unique_ptr<GKeyFile, KeyFileFree> keys(g_key_file_new());
  GError* raw = nullptr;
  if (!g_key_file_load_from_file(keys.get(), path.c_str(), G_KEY_FILE_NONE, &raw)) {
    ErrorPtr error(raw);
    return failed_gerror(raw);
  }
  CharPtr type(g_key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                     G_KEY_FILE_DESKTOP_KEY_TYPE, nullptr));
  if (type && std::string_view(type.get()) == G_KEY_FILE_DESKTOP_TYPE_LINK) {
    CharPtr url(g_key_file_get_string(keys.get(), G_KEY_FILE_DESKTOP_GROUP,
                                      G_KEY_FILE_DESKTOP_KEY_URL, nullptr));
    if (!url || *url == '\0') return failed("The desktop file's link has no address");
    // The entry itself exists: a link to something missing is a failure of the entry.
    return open_uri(url.get(), false);
  }

  ObjectPtr<GDesktopAppInfo> app(g_desktop_app_info_new_from_filename(path.c_str()));
  if (!app) {
    return failed("The desktop file does not describe an application that can be started");
  }
  if (!g_app_info_launch(G_APP_INFO(app.get()), nullptr, nullptr, &raw)) {
    ErrorPtr error(raw);
    return failed_gerror(raw);
  }
  return {};
}

class LinuxOpener final : public Opener {
 public:
  Status open_target(const std::string& target) override {
    // No file has an empty name or one with a NUL byte; passing either on would name something
    // else (the working folder, or a shorter path).
    if (target.empty() || target.find('\0') != std::string::npos) {
      return Status::missing({});
    }

    // An absolute path is never read as an option by anything it reaches.
    std::string path = target;
    if (path.front() != '/') {
      CharPtr cwd(g_get_current_dir());
      path = std::string(cwd.get()) + "/" + target;
    }

    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      const int err = errno;
      if (err == ENOENT || err == ENOTDIR) return Status::missing({});
      return failed_errno(err);
    }

    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (S_ISREG(st.st_mode) && ends_with_desktop(name)) return open_desktop_entry(path);
    // The mode bits decide, not access(): for root, access() grants X_OK to any file with an
    // execute bit, and an exec refused for permissions is reported with its reason.
    if (S_ISREG(st.st_mode) && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) {
      return start_program(path);
    }

    GError* raw = nullptr;
    CharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
    if (!uri) {
      ErrorPtr error(raw);
      return failed_gerror(raw);
    }
    return open_uri(uri.get(), true);
  }

  bool open_web_address(const std::string& address) override {
    // An address is handed to a browser as a command-line word: one that starts with "-" would
    // be read as an option, and one with a NUL byte would be cut short.
    if (address.empty() || address.front() == '-' || address.find('\0') != std::string::npos) {
      return false;
    }
    GError* raw = nullptr;
    const bool ok = g_app_info_launch_default_for_uri(address.c_str(), nullptr, &raw);
    ErrorPtr error(raw);
    return ok;
  }
};

}  // namespace

std::unique_ptr<Opener> make_system_opener() {
  return std::make_unique<LinuxOpener>();
}

}  // namespace tessarin
