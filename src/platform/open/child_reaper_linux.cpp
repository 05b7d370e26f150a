// One background thread that reaps the programs the launcher started: it polls a process file
// descriptor per running program and calls waitpid() for each one that has ended.

#include "platform/open/child_reaper_linux.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

namespace tessarin::platform {
namespace {

// pidfd_open through the system call itself: the <sys/pidfd.h> of glibc 2.36 as Debian 12 first
// shipped it declares its functions without C linkage, so C++ code that calls them links against
// a mangled name glibc does not have. The system call number is in every header we build with.
int open_process_descriptor(pid_t pid) {
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

struct Watched {
  pid_t pid;
  int pidfd;
};

class Reaper {
 public:
  Reaper() {
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    if (wake_[0] >= 0) std::thread([this] { run(); }).detach();
  }

  void add(pid_t pid) {
    const int pidfd = wake_[0] >= 0 ? open_process_descriptor(pid) : -1;
    if (pidfd < 0) {
      // No process descriptors (a kernel before 5.3): a thread of its own waits for this one.
      // (Process descriptors are close-on-exec, so none reaches a program started later.)
      std::thread([pid] { wait_for(pid); }).detach();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      added_.push_back({pid, pidfd});
    }
    const char byte = 0;
    while (write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
  }

 private:
  static void wait_for(pid_t pid) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  // Runs on the reaper thread for the life of the process.
  [[noreturn]] void run() {
    std::vector<Watched> watched;
    std::vector<pollfd> fds;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        watched.insert(watched.end(), added_.begin(), added_.end());
        added_.clear();
      }
      fds.assign(1, pollfd{wake_[0], POLLIN, 0});
      for (const Watched& w : watched) fds.push_back({w.pidfd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) continue;  // EINTR: poll again
      if (fds[0].revents != 0) {
        char drain[64];
        while (read(wake_[0], drain, sizeof drain) > 0) {
        }
      }
      // A process descriptor turns readable when its process has ended.
      std::vector<Watched> running;
      for (std::size_t i = 0; i < watched.size(); ++i) {
        if (fds[i + 1].revents == 0) {
          running.push_back(watched[i]);
          continue;
        }
        wait_for(watched[i].pid);
        close(watched[i].pidfd);
      }
      watched.swap(running);
    }
  }

  int wake_[2]{-1, -1};
  std::mutex mutex_;
  std::vector<Watched> added_;
};

}  // namespace

void reap_when_done(pid_t pid) {
  // Made on first use and never destroyed: its thread runs until the process ends.
  static Reaper* const reaper = new Reaper();
  reaper->add(pid);
}

}  // namespace tessarin::platform
