// A test helper for the Linux folder claim: serving a claim's requests as the event loop would,
// a child process acting as another user (nobody), and claim places like the system's.
#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "platform/claim/folder_claim.h"
#include "support/temp_folder.h"

namespace tessarin::testing {

// Takes the requests waiting on claim and answers them; returns how many asked for the window.
inline int answer(platform::FolderClaim& claim) {
  const platform::FolderClaim::Requests requests = claim.take_requests();
  EXPECT_FALSE(requests.pause);
  claim.answer_requests();
  return requests.same_folder;
}

// Answers the requests on claim until done() holds; returns how many asked for the window.
inline int serve_until(platform::FolderClaim& claim, const std::function<bool()>& done) {
  int brought_forward = 0;
  while (!done()) {
    pollfd watched{claim.request_descriptor(), POLLIN, 0};
    if (poll(&watched, 1, 20) > 0) brought_forward += answer(claim);
  }
  return brought_forward + answer(claim);
}

template <typename T>
bool ready(const std::future<T>& future) {
  return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Runs body in a child process as user nobody; returns what it wrote to its pipe, once it wrote
// `size` bytes. The child then waits to be killed (so that whatever it holds stays held).
struct AsNobody {
  pid_t pid = -1;
  std::string report;
  ~AsNobody() { end(); }
  // Kills the child: everything it held is let go.
  void end() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      pid = -1;
    }
  }
};
inline void run_as_nobody(AsNobody& child, std::size_t size,
                          const std::function<std::string()>& body) {
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  child.pid = fork();
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    close(report[0]);
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    const std::string text = body();
    if (write(report[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(2);
    for (;;) pause();
  }
  close(report[1]);
  char buffer[64];
  while (child.report.size() < size) {
    const ssize_t got = read(report[0], buffer, sizeof buffer);
    if (got <= 0) break;
    child.report.append(buffer, static_cast<std::size_t>(got));
  }
  close(report[0]);
}

// A temporary folder open to all (as /tmp is) and a private runtime folder, as claim places.
struct TwoPlaces {
  TwoPlaces() {
    std::filesystem::permissions(
        temp.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                         std::filesystem::perms::others_exec);
    std::filesystem::create_directory(tmp);
    std::filesystem::permissions(tmp,
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  }
  TempFolder temp;
  const std::filesystem::path tmp = temp / "tmp";
  const std::filesystem::path runtime = temp / "runtime";
  const std::string in_tmp = (tmp / ("tessarin-" + std::to_string(geteuid()))).string();
  const std::string in_runtime = (runtime / "tessarin").string();
};

}  // namespace tessarin::testing
