// The folder claim on Linux: the identity of a folder, claims and hand-overs between copies
// (threads of this test and forked children), that nothing of a claim outlives its process, that
// another user can neither take nor block it, that the environment does not move it, that the
// running copy makes its files again when they are removed, that a silent connection never holds
// it up, and that a copy out of descriptors does not spin. The claims live in each test's own
// folder.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <stddef.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_linux_for_tests.h"
#include "support/claim_serving_linux.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

extern char** environ;

namespace tessarin::platform {

// Outcomes by name in failure messages.
void PrintTo(ClaimOutcome outcome, std::ostream* out) {
  static const char* const kNames[] = {"first", "handed_over", "no_answer", "refused", "unguarded"};
  *out << kNames[static_cast<int>(outcome)];
}

namespace {

namespace fs = std::filesystem;
using testing::answer;
using testing::AsNobody;
using testing::ready;
using testing::run_as_nobody;
using testing::serve_until;
using testing::TempFolder;
using testing::TwoPlaces;
using namespace std::chrono_literals;

// This test process's claims, in a folder of its own (made before any test forks).
const TempFolder claims_folder;
const std::string claims_place = (claims_folder / "claims").string();

// claim_folder, with the claims kept in claims_place.
ClaimResult claim(const fs::path& folder,
                  std::chrono::milliseconds answer_timeout = kDefaultAnswerTimeout) {
  return claim_identity_in({claims_place}, folder_identity(folder), answer_timeout);
}

TEST(FolderIdentity, EveryNameOfAFolderGivesTheFolderItself) {
  TempFolder temp;
  const fs::path folder = temp / "列表 folder";
  fs::create_directories(folder / "sub");
  fs::create_directory_symlink(folder, temp / "link");
  fs::create_directory_symlink("link", temp / "link to link");
  const std::string identity = folder_identity(folder);
  for (const fs::path& name :
       {folder, folder / ".", folder / "sub" / "..", fs::path(folder.string() + "/"), temp / "link",
        temp / "link to link" / "sub" / ".."}) {
    EXPECT_EQ(folder_identity(name), identity) << name;
  }
  EXPECT_NE(folder_identity(folder / "sub"), identity);
  // A renamed folder is still the same folder.
  fs::rename(folder, temp / "renamed");
  EXPECT_EQ(folder_identity(temp / "renamed"), identity);
  EXPECT_THROW(folder_identity(temp / "missing"), fs::filesystem_error);
  EXPECT_THROW(folder_identity(temp / "renamed" / "sub" / "file"), fs::filesystem_error);
}

TEST(FolderClaim, LaterStartsInTheSameRealFolderHandOverAndOthersRunBesideIt) {
  TempFolder temp;
  fs::create_directories(temp / "a");
  fs::create_directories(temp / "b");
  fs::create_directory_symlink(temp / "a", temp / "link to a");

  ClaimResult owner = claim(temp / "a");
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  ASSERT_GE(owner.claim->request_descriptor(), 0);
  EXPECT_EQ(answer(*owner.claim), 0);  // nobody waits: returns at once

  // Three later starts at once, one of them through a symbolic link.
  std::vector<std::future<ClaimResult>> later;
  for (const fs::path& folder : {temp / "a", temp / "link to a", temp / "a" / "."}) {
    later.push_back(std::async(std::launch::async, [folder] { return claim(folder); }));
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
  const ClaimResult other = claim(temp / "b");
  EXPECT_EQ(other.outcome, ClaimOutcome::first) << other.reason;

  // A claim given up frees the folder at once.
  owner.claim.reset();
  const ClaimResult again = claim(temp / "a");
  EXPECT_EQ(again.outcome, ClaimOutcome::first) << again.reason;
}

TEST(FolderClaim, ACopyThatDoesNotAnswerEndsTheStartWithoutTakingTheFolder) {
  TempFolder temp;
  const ClaimResult owner = claim(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first);
  const auto started = std::chrono::steady_clock::now();
  const ClaimResult later = claim(temp.path(), 300ms);  // nobody serves the owner's claim
  const auto waited = std::chrono::steady_clock::now() - started;
  EXPECT_EQ(later.outcome, ClaimOutcome::no_answer);
  EXPECT_FALSE(later.reason.empty());
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 3s);
  EXPECT_EQ(owner.claim->take_requests().same_folder, 0)
      << "the start that gave up was still counted";
}

TEST(FolderClaim, AKilledOwnerNeverBlocksTheNextStart) {
  TempFolder temp;
  int ready_pipe[2];
  ASSERT_EQ(pipe(ready_pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The owner: claims, reports, and waits to be killed without ever answering.
    const ClaimResult owner = claim(temp.path());
    const char report = owner.outcome == ClaimOutcome::first ? '1' : '0';
    if (write(ready_pipe[1], &report, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(ready_pipe[1]);
  char report = 0;
  ASSERT_EQ(read(ready_pipe[0], &report, 1), 1);
  close(ready_pipe[0]);
  EXPECT_EQ(report, '1');
  EXPECT_EQ(claim(temp.path(), 200ms).outcome, ClaimOutcome::no_answer);

  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const ClaimResult next = claim(temp.path());
  EXPECT_EQ(next.outcome, ClaimOutcome::first) << next.reason;
}

TEST(FolderClaim, AProgramStartedByTheOwnerDoesNotKeepTheClaim) {
  TempFolder temp;
  ClaimResult owner = claim(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first);
  pid_t program = 0;
  const char* argv[] = {"sleep", "30", nullptr};
  ASSERT_EQ(posix_spawnp(&program, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ),
            0);
  owner.claim.reset();
  const ClaimResult next = claim(temp.path(), 500ms);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  EXPECT_EQ(next.outcome, ClaimOutcome::first) << next.reason;
}

// The socket of the claim on folder, as a later start finds it.
fs::path socket_of(const fs::path& folder) {
  return fs::path(claims_place) / (folder_identity(folder) + ".socket");
}

// Connects to the Unix socket at path; -1 on failure.
int connect_to(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool readable(int fd) {
  pollfd watched{fd, POLLIN, 0};
  return poll(&watched, 1, 0) == 1;
}

// Sends text over a connection to the owner's socket (and ends the writing side unless stall),
// then serves the owner until the connection has an answer or was closed; returns the answer and
// how many requests the owner took as starts in its folder.
std::pair<std::string, int> exchange(FolderClaim& owner, const fs::path& socket,
                                     const std::string& text, bool stall = false) {
  const int fd = connect_to(socket.string());
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  if (!stall) shutdown(fd, SHUT_WR);
  const int counted = serve_until(owner, [fd] { return readable(fd); });
  char answer[8];
  const ssize_t got = read(fd, answer, sizeof answer);
  close(fd);
  return {std::string(answer, got > 0 ? static_cast<std::size_t>(got) : 0), counted};
}

TEST(FolderClaim, OnlyARequestForTheOwnersOwnFolderBringsItsWindowForward) {
  TempFolder temp;
  const ClaimResult owner = claim(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  const std::string identity = folder_identity(temp.path());
  const std::string header = "tessarin show-window 2\n";

  struct Case {
    const char* what;
    std::string text;
    bool stall;
    std::string answer;
    int counted;
  };
  const std::vector<Case> cases = {
      {"its own folder", header + identity, false, "y", 1},
      {"another folder", header + identity + "0", false, "n", 0},
      {"a prefix of its folder", header + identity.substr(0, identity.size() - 1), false, "n", 0},
      {"not a request", "GET / HTTP/1.0\r\n\r\n", false, "", 0},
      {"a request that never ends", header + identity, true, "", 0},
      {"a connection that sends nothing", "", true, "", 0},
  };
  for (const Case& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const auto [answer, counted] = exchange(*owner.claim, socket_of(temp.path()), c.text, c.stall);
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_EQ(counted, c.counted) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s) << c.what;
  }
}

TEST(FolderClaim, ASilentConnectionNeitherHoldsUpTheOwnerNorStaysOpen) {
  TempFolder temp;
  ClaimResult owner = claim(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  const int silent = connect_to(socket_of(temp.path()).string());
  ASSERT_GE(silent, 0);
  pollfd watched{owner.claim->request_descriptor(), POLLIN, 0};
  ASSERT_EQ(poll(&watched, 1, 5000), 1);
  // Taken without waiting for its request: the connection is still open when the owner returns.
  EXPECT_EQ(answer(*owner.claim), 0);
  EXPECT_FALSE(readable(silent)) << "the owner waited for the silent connection";
  // A real start meanwhile is served as ever.
  auto later = std::async(std::launch::async, [&] { return claim(temp.path()); });
  EXPECT_EQ(serve_until(*owner.claim, [&] { return ready(later); }), 1);
  EXPECT_EQ(later.get().outcome, ClaimOutcome::handed_over);
  // The silent connection is dropped by the owner's own timer, without another start.
  serve_until(*owner.claim, [&] { return readable(silent); });
  char byte = 0;
  EXPECT_EQ(read(silent, &byte, 1), 0);
  close(silent);
}

TEST(FolderClaim, AStartIsAnsweredOnlyOnceTheWindowIsInFrontAndNeverByAClaimGivenUp) {
  TempFolder temp;
  ClaimResult owner = claim(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  auto later = std::async(std::launch::async, [&] { return claim(temp.path()); });
  // Taken, but not answered: the later start still waits.
  int taken = 0;
  for (int i = 0; i < 200 && taken == 0; ++i) {
    pollfd watched{owner.claim->request_descriptor(), POLLIN, 0};
    if (poll(&watched, 1, 20) > 0) taken += owner.claim->take_requests().same_folder;
  }
  ASSERT_EQ(taken, 1);
  EXPECT_EQ(later.wait_for(300ms), std::future_status::timeout);
  // The window goes: the claim is given up first, and the start runs on its own.
  owner.claim->release();
  const ClaimResult result = later.get();
  EXPECT_EQ(result.outcome, ClaimOutcome::first) << result.reason;
}

TEST(ClaimPlaces, FollowFromTheUserAloneWhateverTheEnvironmentSays) {
  const std::vector<std::string> expected = claim_places();
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front(), "/tmp/tessarin-" + std::to_string(geteuid()));
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> set;  // a null value unsets
  };
  const std::vector<Case> cases = {
      {"another runtime folder", {{"XDG_RUNTIME_DIR", "/var/tmp"}}},
      {"no runtime folder", {{"XDG_RUNTIME_DIR", nullptr}}},
      {"another temporary folder", {{"TMPDIR", "/var/tmp"}}},
      {"another home", {{"HOME", "/nonexistent"}}},
      {"all of them",
       {{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", "/var/tmp/x"}, {"HOME", "/"}, {"USER", "x"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<EnvironmentValue>> values;
    for (const auto& [name, value] : c.set) {
      values.push_back(std::make_unique<EnvironmentValue>(name, value));
    }
    EXPECT_EQ(claim_places(), expected) << c.what;
  }
}

// True when another open file description holds the lock of the file at path.
bool lock_is_held(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return held;
}

TEST(FolderClaim, TheOwnerMakesItsRemovedFilesAgainAndKeepsTheFolder) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& place, const std::string& identity)> remove;
    bool owner_looks_first;  // the owner's event loop sees the change before the later start
  };
  const auto remove = [](const char* ending) {
    return [ending](const fs::path& place, const std::string& identity) {
      fs::remove(place / (identity + ending));
    };
  };
  const std::vector<Case> cases = {
      {"the socket", remove(".socket"), true},
      {"the lock file", remove(".lock"), true},
      {"both files",
       [](const fs::path& place, const std::string& identity) {
         fs::remove(place / (identity + ".lock"));
         fs::remove(place / (identity + ".socket"));
       },
       true},
      {"the whole folder", [](const fs::path& place, const std::string&) { fs::remove_all(place); },
       true},
      {"the folder renamed",
       [](const fs::path& place, const std::string&) {
         fs::rename(place, place.string() + " old");
       },
       true},
      // The later start makes a new lock file and takes it, but finds the owner's socket.
      {"the lock file, a start coming first", remove(".lock"), false},
      // Nobody listens on a stale socket: the owner replaces it.
      {"the socket, a stale one in its place",
       [](const fs::path& place, const std::string& identity) {
         fs::remove(place / (identity + ".socket"));
         const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         (place / (identity + ".socket")).string().copy(address.sun_path, 100);
         ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(stale);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder temp;
    const fs::path place = temp / "claims";
    const std::string identity = folder_identity(temp.path());
    const auto claim_here = [&] { return claim_identity_in({place}, identity, 10s); };
    ClaimResult owner = claim_here();
    ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
    c.remove(place, identity);
    if (c.owner_looks_first) {
      pollfd watched{owner.claim->request_descriptor(), POLLIN, 0};
      ASSERT_EQ(poll(&watched, 1, 5000), 1) << "the owner was not told of the change";
      EXPECT_EQ(answer(*owner.claim), 0);
    }
    for (int start = 0; start < 2; ++start) {
      auto later = std::async(std::launch::async, claim_here);
      EXPECT_EQ(serve_until(*owner.claim, [&] { return ready(later); }), 1);
      const ClaimResult result = later.get();
      EXPECT_EQ(result.outcome, ClaimOutcome::handed_over) << result.reason;
    }
    // Both files are there again, in a private folder, and the lock file's lock is held.
    serve_until(*owner.claim, [&] {
      return fs::is_socket(place / (identity + ".socket")) &&
             lock_is_held(place / (identity + ".lock"));
    });
    struct stat info {};
    ASSERT_EQ(lstat(place.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // Given up, the claim leaves the folder free.
    owner.claim.reset();
    EXPECT_EQ(claim_here().outcome, ClaimOutcome::first);
  }
}

TEST(FolderClaim, AnotherUserCanNeitherTakeNorSwitchOffTheClaim) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user (nobody) needs root";
  const TwoPlaces places;
  const fs::path folder = places.temp / "list";
  fs::create_directory(folder);
  fs::permissions(folder, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
  const std::string identity = folder_identity(folder);

  // The squatter takes what it can: the names of the claim in the runtime place, and the place
  // under the temporary folder. It answers with one letter per attempt: 'x' taken, '-' refused.
  AsNobody squatter;
  run_as_nobody(squatter, 3, [&] {
    std::string report;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    (places.in_runtime + "/" + identity + ".socket").copy(address.sun_path, 100);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    report += bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      listen(fd, 1) == 0
                  ? 'x'
                  : '-';
    const std::string lock = places.in_runtime + "/" + identity + ".lock";
    const int lock_fd = open(lock.c_str(), O_RDWR | O_CREAT, 0666);
    report += lock_fd >= 0 && flock(lock_fd, LOCK_EX | LOCK_NB) == 0 ? 'x' : '-';
    report += mkdir(places.in_tmp.c_str(), 0700) == 0 ? 'x' : '-';
    return report;
  });
  ASSERT_EQ(squatter.report, "--x");

  // The runtime place serves: one owner, and a later start hands over to it.
  const std::vector<std::string> both = {places.in_tmp, places.in_runtime};
  ClaimResult owner = claim_identity_in(both, identity, 10s);
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  auto later =
      std::async(std::launch::async, [&] { return claim_identity_in(both, identity, 10s); });
  EXPECT_EQ(serve_until(*owner.claim, [&] { return ready(later); }), 1);
  EXPECT_EQ(later.get().outcome, ClaimOutcome::handed_over);

  // A start without the runtime place never uses the folder another user made, and says why
  // instead of running beside another window.
  const ClaimResult unsafe = claim_identity_in({places.in_tmp}, identity, 300ms);
  EXPECT_EQ(unsafe.outcome, ClaimOutcome::refused);
  EXPECT_NE(unsafe.reason.find(places.in_tmp + " belongs to another user"), std::string::npos)
      << unsafe.reason;
}

TEST(FolderClaim, ThePlaceIsPrivateAndNeverALink) {
  const TwoPlaces places;
  const fs::path fallback = places.in_tmp;
  const std::string identity = folder_identity(places.temp.path());
  {
    ClaimResult owner = claim_identity_in({places.in_tmp}, identity, 300ms);
    ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
    struct stat info {};
    ASSERT_EQ(lstat(fallback.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
  }
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a link to a private folder",
       [&] {
         fs::create_directory(places.temp / "elsewhere");
         fs::permissions(places.temp / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(places.temp / "elsewhere", fallback);
       },
       " is not a folder"},
      {"a folder open to others",
       [&] {
         fs::create_directory(fallback);
         fs::permissions(fallback, fs::perms::all);
       },
       " is open to other users"},
  };
  for (const Case& c : cases) {
    fs::remove_all(fallback);
    c.make();
    const ClaimResult result = claim_identity_in({places.in_tmp}, identity, 300ms);
    EXPECT_EQ(result.outcome, ClaimOutcome::refused) << c.what;
    EXPECT_NE(result.reason.find(fallback.string() + c.reason), std::string::npos) << result.reason;
  }
  // A place that cannot be made at all is no refusal: the start runs unguarded.
  fs::remove_all(fallback);
  const ClaimResult missing =
      claim_identity_in({(places.temp / "no such folder" / "claims").string()}, identity, 300ms);
  EXPECT_EQ(missing.outcome, ClaimOutcome::unguarded);
  EXPECT_NE(missing.reason.find("no such folder"), std::string::npos) << missing.reason;
}

TEST(FolderClaim, ARenamedFolderASecondPathAndABindMountFindTheOneOwner) {
  TempFolder temp;
  fs::create_directories(temp / "ren" / "a");
  ClaimResult owner = claim(temp / "ren" / "a");
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  fs::rename(temp / "ren" / "a", temp / "ren" / "b");
  auto renamed = std::async(std::launch::async, [&] { return claim(temp / "ren" / "b"); });

  // A bind mount of the folder, in a mount namespace of a child process of its own.
  pid_t mounted = -1;
  if (geteuid() == 0) {
    fs::create_directory(temp / "bound");
    mounted = fork();
    ASSERT_GE(mounted, 0);
    if (mounted == 0) {
      if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) ||
          mount((temp / "ren" / "b").c_str(), (temp / "bound").c_str(), nullptr, MS_BIND,
                nullptr) != 0) {
        _exit(3);
      }
      _exit(claim(temp / "bound").outcome == ClaimOutcome::handed_over ? 0 : 1);
    }
  }
  int status = 0;
  const int asked = serve_until(*owner.claim, [&] {
    return ready(renamed) && (mounted < 0 || waitpid(mounted, &status, WNOHANG) == mounted);
  });
  EXPECT_EQ(asked, mounted < 0 ? 1 : 2);
  EXPECT_EQ(renamed.get().outcome, ClaimOutcome::handed_over);
  if (mounted < 0) GTEST_SKIP() << "a bind mount needs root";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "bind mount: status " << status;
}

TEST(FolderClaim, ACopyWithNoDescriptorLeftAnswersWithoutSpinning) {
  // The sanitizers' runtime needs free descriptors of its own (it checks memory through a pipe
  // and opens its report file when it reports), so with none left it reports faults that are
  // not there. The plain build runs this test.
  if (TESSARIN_SANITIZED) GTEST_SKIP() << "runs out of descriptors, which the sanitizers need";
  TempFolder temp;
  ClaimResult owner = claim(temp.path());
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  // The later start: a child process, with descriptors of its own.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t later = fork();
  ASSERT_GE(later, 0);
  if (later == 0) {
    char byte = 0;
    if (read(go[0], &byte, 1) != 1) _exit(3);
    _exit(claim(temp.path(), 5s).outcome == ClaimOutcome::handed_over ? 0 : 1);
  }
  close(go[0]);

  // This process runs out of descriptors, as with a thousand programs started from the list.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> filler;
  for (int fd; (fd = dup(0)) >= 0;) filler.push_back(fd);
  const int error = errno;
  ASSERT_EQ(write(go[1], "g", 1), 1);

  // The start's connection and then its request each make the descriptor ready; a copy that
  // spins would be called again and again without taking anything.
  pollfd watched{owner.claim->request_descriptor(), POLLIN, 0};
  bool waiting = false;
  int calls = 0;
  FolderClaim::Requests requests;
  while (requests.same_folder == 0 && calls < 100 && poll(&watched, 1, 5000) == 1) {
    waiting = true;
    ++calls;
    const FolderClaim::Requests taken = owner.claim->take_requests();
    requests.same_folder = taken.same_folder;
    requests.pause = requests.pause || taken.pause;
  }
  owner.claim->answer_requests();
  // Taken: the descriptor is no longer ready, so the event loop does not call again at once.
  const int still_ready = poll(&watched, 1, 0);
  for (const int fd : filler) close(fd);
  close(go[1]);  // only now: closing it earlier would free a descriptor
  setrlimit(RLIMIT_NOFILE, &saved);
  int status = 0;
  waitpid(later, &status, 0);

  EXPECT_EQ(error, EMFILE);
  EXPECT_TRUE(waiting);
  EXPECT_EQ(requests.same_folder, 1);
  EXPECT_FALSE(requests.pause);
  EXPECT_LT(calls, 10);
  EXPECT_EQ(still_ready, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the later start: " << status;
}

}  // namespace
}  // namespace tessarin::platform
