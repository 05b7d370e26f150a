// The reaper of started programs: every program handed to it is reaped once it ends, also when no
// descriptor is left to watch it with (a thousand programs running, or a low descriptor limit).

#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/open/child_reaper_linux.h"

namespace tessarin {
namespace {

using namespace std::chrono_literals;

// A child that ends a moment after it was started.
pid_t start_short_program() {
  const pid_t pid = fork();
  if (pid == 0) {
    usleep(100000);
    _exit(0);
  }
  return pid;
}

// True once pid is gone altogether: ended and reaped (a zombie still takes signals).
bool reaped(pid_t pid) {
  return kill(pid, 0) != 0 && errno == ESRCH;
}

bool all_reaped_within(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (const pid_t pid : pids) {
    while (!reaped(pid)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(10ms);
    }
  }
  return true;
}

TEST(ChildReaper, ReapsEveryProgramAlsoWithNoDescriptorLeft) {
  // The sanitizers' runtime needs free descriptors of its own (it checks memory through a pipe
  // and opens its report file when it reports), so with none left it reports faults that are
  // not there. The plain build runs this test.
  if (TESSARIN_SANITIZED) GTEST_SKIP() << "runs out of descriptors, which the sanitizers need";
  // In a process of its own: the reaper is made once per process, and the limit is lowered.
  const pid_t tester = fork();
  ASSERT_GE(tester, 0);
  if (tester == 0) {
    // Watched with a process descriptor.
    const pid_t first = start_short_program();
    platform::reap_when_done(first);
    if (!all_reaped_within({first}, 5s)) _exit(1);
    // No descriptor left: the next ones need the reaper's fallback.
    rlimit low{};
    getrlimit(RLIMIT_NOFILE, &low);
    low.rlim_cur = 64;
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) _exit(3);
    while (dup(0) >= 0) {
    }
    if (errno != EMFILE) _exit(3);
    std::vector<pid_t> later;
    for (int i = 0; i < 3; ++i) {
      later.push_back(start_short_program());
      platform::reap_when_done(later.back());
    }
    _exit(all_reaped_within(later, 5s) ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(tester, &status, 0), tester);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_NE(WEXITSTATUS(status), 1) << "a program watched with a process descriptor stayed";
  EXPECT_NE(WEXITSTATUS(status), 2) << "a program started with no descriptor left stayed";
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not run out of descriptors";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tessarin
