// The folder claim on Linux: the identity of a folder, claims and hand-overs between copies
// (threads of this test and forked children), and that nothing of a claim outlives its process.

#include <glib.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "platform/single_instance.h"
#include "storage/temp_folder.h"

extern char** environ;

namespace tessarin::platform {

// Outcomes by name in failure messages.
void PrintTo(ClaimOutcome outcome, std::ostream* out) {
  static const char* const kNames[] = {"first", "handed_over", "no_answer", "unguarded"};
  *out << kNames[static_cast<int>(outcome)];
}

namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using namespace std::chrono_literals;

TEST(FolderIdentity, EveryNameOfAFolderGivesItsRealPath) {
  TempFolder temp;
  const fs::path folder = temp / "列表 folder";
  fs::create_directories(folder / "sub");
  fs::create_directory_symlink(folder, temp / "link");
  fs::create_directory_symlink("link", temp / "link to link");
  const std::string real = fs::canonical(folder).string();
  for (const fs::path& name :
       {folder, folder / ".", folder / "sub" / "..", fs::path(folder.string() + "/"), temp / "link",
        temp / "link to link" / "sub" / ".."}) {
    EXPECT_EQ(folder_identity(name), real) << name;
  }
  EXPECT_NE(folder_identity(folder / "sub"), real);
  EXPECT_THROW(folder_identity(temp / "missing"), fs::filesystem_error);
}

// Answers the requests on claim until done() holds; returns how many asked for the window.
int serve_until(FolderClaim& claim, const std::function<bool()>& done) {
  int brought_forward = 0;
  while (!done()) {
    pollfd watched{claim.request_descriptor(), POLLIN, 0};
    if (poll(&watched, 1, 20) > 0) brought_forward += claim.take_requests();
  }
  return brought_forward + claim.take_requests();
}

template <typename T>
bool ready(const std::future<T>& future) {
  return future.wait_for(0s) == std::future_status::ready;
}

TEST(FolderClaim, LaterStartsInTheSameRealFolderHandOverAndOthersRunBesideIt) {
  TempFolder temp;
  fs::create_directories(temp / "a");
  fs::create_directories(temp / "b");
  fs::create_directory_symlink(temp / "a", temp / "link to a");

  ClaimResult owner = claim_folder(temp / "a");
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  ASSERT_GE(owner.claim->request_descriptor(), 0);
  EXPECT_EQ(owner.claim->take_requests(), 0);  // nobody waits: returns at once

  // Three later starts at once, one of them through a symbolic link.
  std::vector<std::future<ClaimResult>> later;
  for (const fs::path& folder : {temp / "a", temp / "link to a", temp / "a" / "."}) {
    later.push_back(std::async(std::launch::async, [folder] { return claim_folder(folder); }));
  }
  const int asked = serve_until(*owner.claim, [&] {
    for (const auto& start : later) {
      if (!ready(start)) return false;
    }
    return true;
  });
  EXPECT_EQ(asked, 3);
  for (auto& start : later) {
    const ClaimResult result = start.get();
    EXPECT_EQ(result.outcome, ClaimOutcome::handed_over) << result.reason;
    EXPECT_EQ(result.claim, nullptr);
  }

  // Another folder is claimed beside it.
  const ClaimResult other = claim_folder(temp / "b");
  EXPECT_EQ(other.outcome, ClaimOutcome::first) << other.reason;

  // A claim given up frees the folder at once.
  owner.claim.reset();
  const ClaimResult again = claim_folder(temp / "a");
  EXPECT_EQ(again.outcome, ClaimOutcome::first) << again.reason;
}

TEST(FolderClaim, ACopyThatDoesNotAnswerEndsTheStartWithoutTakingTheFolder) {
  TempFolder temp;
  const ClaimResult owner = claim_folder(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first);
  const auto started = std::chrono::steady_clock::now();
  const ClaimResult later = claim_folder(temp.path(), 300ms);  // nobody serves the owner's claim
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(later.outcome, ClaimOutcome::no_answer);
  EXPECT_FALSE(later.reason.empty());
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
  EXPECT_EQ(owner.claim->take_requests(), 0) << "the start that gave up was still counted";
}

TEST(FolderClaim, AKilledOwnerNeverBlocksTheNextStart) {
  TempFolder temp;
  int ready_pipe[2];
  ASSERT_EQ(pipe(ready_pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The owner: claims, reports, and waits to be killed without ever answering.
    const ClaimResult owner = claim_folder(temp.path());
    const char report = owner.outcome == ClaimOutcome::first ? '1' : '0';
    if (write(ready_pipe[1], &report, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready_pipe[1]);
  char report = 0;
  ASSERT_EQ(read(ready_pipe[0], &report, 1), 1);
  close(ready_pipe[0]);
  EXPECT_EQ(report, '1');
  EXPECT_EQ(claim_folder(temp.path(), 200ms).outcome, ClaimOutcome::no_answer);

  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const ClaimResult next = claim_folder(temp.path());
  EXPECT_EQ(next.outcome, ClaimOutcome::first) << next.reason;
}

TEST(FolderClaim, AProgramStartedByTheOwnerDoesNotKeepTheClaim) {
  TempFolder temp;
  ClaimResult owner = claim_folder(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first);
  pid_t program = 0;
  const char* argv[] = {"sleep", "30", nullptr};
  ASSERT_EQ(posix_spawnp(&program, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  owner.claim.reset();
  const ClaimResult next = claim_folder(temp.path(), 500ms);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  EXPECT_EQ(next.outcome, ClaimOutcome::first) << next.reason;
}

// The owner's socket, named as the claim names it, for talking to it the way a stranger would.
int connect_to_owner(const std::string& identity) {
  gchar* hash = g_compute_checksum_for_data(
      G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(identity.data()), identity.size());
  const std::string name = "tessarin-" + std::to_string(geteuid()) + "-" + hash;
  g_free(hash);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  name.copy(address.sun_path + 1, name.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Sends text (and ends the writing side unless stall), then lets the owner answer; returns the
// answer and how many requests the owner counted.
std::pair<std::string, int> exchange(FolderClaim& owner, const std::string& identity,
                                     const std::string& text, bool stall = false) {
  const int fd = connect_to_owner(identity);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  if (!stall) shutdown(fd, SHUT_WR);
  const int counted = owner.take_requests();
  char answer[8];
  const ssize_t got = read(fd, answer, sizeof answer);
  close(fd);
  return {std::string(answer, got > 0 ? static_cast<std::size_t>(got) : 0), counted};
}

TEST(FolderClaim, OnlyARequestForTheOwnersOwnFolderBringsItsWindowForward) {
  TempFolder temp;
  const ClaimResult owner = claim_folder(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first);
  const std::string identity = folder_identity(temp.path());
  const std::string header = "tessarin show-window 1\n";

  struct Case {
    const char* what;
    std::string text;
    bool stall;
    std::string answer;
    int counted;
  };
  const std::vector<Case> cases = {
      {"its own folder", header + identity, false, "y", 1},
      // A different folder whose name hashed the same would arrive like this.
      {"another folder", header + identity + "/sub", false, "n", 0},
      {"a prefix of its folder", header + identity.substr(0, identity.size() - 1), false, "n", 0},
      {"not a request", "GET / HTTP/1.0\r\n\r\n", false, "", 0},
      {"a request that never ends", header + identity, true, "", 0},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const auto [answer, counted] = exchange(*owner.claim, identity, c.text, c.stall);
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(counted, c.counted) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s) << c.what;
  }
}

}  // namespace
}  // namespace tessarin::platform
