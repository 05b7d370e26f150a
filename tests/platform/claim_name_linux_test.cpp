// The Linux folder claim on its abstract name: held with nothing on disk, so that neither a cleaner
// of the temporary folder nor a frozen holder lets a second window in; and another user who takes
// the name first neither blocks the claim nor, once gone, lets a second copy beside the one that
// kept its claim in a folder meanwhile.

#include <gtest/gtest.h>
#include <pwd.h>
#include <stddef.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_linux_for_tests.h"
#include "support/claim_serving_linux.h"
#include "support/temp_folder.h"

namespace tessarin::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::AsNobody;
using testing::ready;
using testing::serve_until;
using testing::TwoPlaces;

// The outcome of a later start made while owner's event loop serves it.
ClaimOutcome later_start(FolderClaim& owner, const std::function<ClaimResult()>& start) {
  auto later = std::async(std::launch::async, start);
  serve_until(owner, [&] { return ready(later); });
  const ClaimResult result = later.get();
  EXPECT_EQ(result.claim, nullptr);
  return result.outcome;
}

TEST(ClaimName, HeldWithNothingOnDiskSoACleanerDuringAFreezeLetsNoSecondWindowIn) {
  const TwoPlaces places;
  const std::string identity = folder_identity(places.temp.path());
  const std::vector<std::string> folders = {places.in_tmp, places.in_runtime};
  const auto start = [&](std::chrono::milliseconds timeout) {
    return claim_identity_in(folders, identity, timeout, claim_name_of(identity));
  };
  ClaimResult owner = start(10s);
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  EXPECT_FALSE(fs::exists(places.in_tmp));
  EXPECT_FALSE(fs::exists(places.in_runtime));
  EXPECT_EQ(later_start(*owner.claim, [&] { return start(10s); }), ClaimOutcome::handed_over);

  // The owner is frozen (its event loop does not run) while a cleaner empties both folders.
  fs::create_directory(places.in_tmp);
  for (const fs::path& folder : {places.tmp, places.runtime}) {
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
  }
  const ClaimResult during_freeze = start(300ms);
  EXPECT_EQ(during_freeze.outcome, ClaimOutcome::no_answer) << during_freeze.reason;
  EXPECT_EQ(during_freeze.claim, nullptr);
  // Awake again, the owner still holds the folder.
  EXPECT_EQ(later_start(*owner.claim, [&] { return start(10s); }), ClaimOutcome::handed_over);
  owner.claim.reset();
  EXPECT_EQ(start(10s).outcome, ClaimOutcome::first);
}

// Binds the abstract name, listening on it or not, as the squatter does.
char squat_name(const std::string& name, bool listens) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  name.copy(address.sun_path + 1, sizeof address.sun_path - 2);
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
  const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  return bound && (!listens || listen(fd, 1) == 0) ? 'x' : '-';
}

TEST(ClaimName, AnotherUserHoldingTheNameNeitherBlocksNorDoublesTheClaim) {
  if (geteuid() != 0) GTEST_SKIP() << "acting as another user (nobody) needs root";
  for (const bool listens : {true, false}) {
    SCOPED_TRACE(listens ? "the squatter listens" : "the squatter only binds");
    const TwoPlaces places;
    const fs::path folder = places.temp / "list";
    fs::create_directory(folder);
    const std::string identity = folder_identity(folder);
    const std::string name = claim_name_of(identity);
    // The squatter takes the name and the first folder place before any copy starts.
    AsNobody squatter;
    run_as_nobody(squatter, 2, [&] {
      std::string report(1, squat_name(name, listens));
      report += mkdir(places.in_tmp.c_str(), 0700) == 0 ? 'x' : '-';
      return report;
    });
    ASSERT_EQ(squatter.report, "xx");
    const std::vector<std::string> folders = {places.in_tmp, places.in_runtime};
    const auto start = [&](std::chrono::milliseconds timeout) {
      return claim_identity_in(folders, identity, timeout, name);
    };

    // Not blocked: the claim is kept in the runtime folder, and later starts find it there.
    ClaimResult owner = start(10s);
    ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
    EXPECT_TRUE(fs::exists(places.in_runtime + "/" + identity + ".socket"));
    EXPECT_EQ(later_start(*owner.claim, [&] { return start(10s); }), ClaimOutcome::handed_over);

    // Not doubled: with the name free again, a later start still meets the owner, frozen or not.
    squatter.end();
    EXPECT_EQ(later_start(*owner.claim, [&] { return start(10s); }), ClaimOutcome::handed_over);
    EXPECT_EQ(start(300ms).outcome, ClaimOutcome::no_answer);
    EXPECT_EQ(later_start(*owner.claim, [&] { return start(10s); }), ClaimOutcome::handed_over);
    owner.claim.reset();
    ClaimResult next = start(10s);
    EXPECT_EQ(next.outcome, ClaimOutcome::first) << next.reason;
  }
}

TEST(ClaimPlaces, EndWithAFolderInTheHomeTheUserDatabaseNames) {
  const passwd* entry = getpwuid(geteuid());
  if (!entry || !entry->pw_dir) GTEST_SKIP() << "this user has no entry";
  EXPECT_EQ(claim_places().back(), std::string(entry->pw_dir) + "/.tessarin-claims");
}

}  // namespace
}  // namespace tessarin::platform
