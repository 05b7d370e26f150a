// The later start's request on Linux with the desktop's activation token: how it is written and
// read, which tokens a start hands over, that the running copy receives the token, and that a
// running copy that knows no token still brings its window forward for a start that has one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/descriptor_linux.h"
#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_linux_for_tests.h"
#include "platform/claim/folder_claim_linux_parts.h"
#include "support/claim_serving_linux.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin::platform {
namespace {

using namespace claim_detail;
using namespace std::chrono_literals;

constexpr const char* kIdentity = "2049:131";

TEST(ClaimRequest, TokensThatAStartHandsOverAndThoseItKeepsBack) {
  struct Case {
    std::string token;
    bool usable;
  };
  const std::vector<Case> cases = {
      {"openbox-4711-host-xterm-1_TIME12345", true},
      {"a b \"quoted\" back\\slash", true},  // the message quotes these
      {"启动-7", true},
      {std::string(kMaxStartupIdSize, 'x'), true},
      {"", false},
      {std::string(kMaxStartupIdSize + 1, 'x'), false},
      {"line\nbreak", false},
      {"tab\there", false},
      {"escape\x1b[31m", false},
      {"delete\x7f", false},
      {std::string("nul\0inside", 10), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(usable_startup_id(c.token), c.usable) << c.token;
    if (!c.usable) continue;
    const std::optional<Request> parsed = parse_request(request_for(kIdentity, c.token));
    ASSERT_TRUE(parsed) << c.token;
    EXPECT_EQ(parsed->identity, kIdentity);
    EXPECT_EQ(parsed->startup_id, c.token);
  }
}

TEST(ClaimRequest, WhatTheRunningCopyReadsFromARequest) {
  const std::string header(kRequestHeader);
  struct Case {
    std::string request;
    std::optional<std::string> identity;  // nothing: not a request
    std::string startup_id;
  };
  const std::vector<Case> cases = {
      {header + kIdentity, kIdentity, ""},  // an older start's request, as before
      {header + kIdentity + "\nstartup-id tok_TIME1", kIdentity, "tok_TIME1"},
      {header + "1:2\nstartup-id tok", "1:2", "tok"},
      {header, "", ""},
      {"tessarin show-window 1\n" + std::string(kIdentity), std::nullopt, ""},
      {header + kIdentity + "\n", std::nullopt, ""},
      {header + kIdentity + "\nstartup-id ", std::nullopt, ""},
      {header + kIdentity + "\nstartup-id two\nlines", std::nullopt, ""},
      {header + kIdentity + "\nstartup-id bell\a", std::nullopt, ""},
      {header + kIdentity + "\nstartup-id " + std::string(kMaxStartupIdSize + 1, 'x'), std::nullopt,
       ""},
      {header + kIdentity + "\nother-line x", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const std::optional<Request> parsed = parse_request(c.request);
    ASSERT_EQ(parsed.has_value(), c.identity.has_value()) << c.request;
    if (!parsed) continue;
    EXPECT_EQ(parsed->identity, *c.identity) << c.request;
    EXPECT_EQ(parsed->startup_id, c.startup_id) << c.request;
  }
}

TEST(ClaimRequest, TheStartTakesItsTokenFromTheEnvironment) {
  struct Case {
    const char* desktop_startup_id;
    const char* activation_token;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, ""},
      {"x11-id_TIME5", nullptr, "x11-id_TIME5"},
      {nullptr, "wayland-token", "wayland-token"},
      {"x11-id_TIME5", "wayland-token", "x11-id_TIME5"},
      {"bad\nid", "wayland-token", "wayland-token"},  // an unusable one is passed over
      {"", nullptr, ""},
      {"bad\x01id", nullptr, ""},
  };
  for (const Case& c : cases) {
    const EnvironmentValue x11("DESKTOP_STARTUP_ID", c.desktop_startup_id);
    const EnvironmentValue wayland("XDG_ACTIVATION_TOKEN", c.activation_token);
    EXPECT_EQ(startup_id_from_environment(), c.expected)
        << (c.desktop_startup_id ? c.desktop_startup_id : "(unset)") << " / "
        << (c.activation_token ? c.activation_token : "(unset)");
  }
}

// Serves the claim until the start has ended; returns what the last take_requests that found a
// start saw.
FolderClaim::Requests serve_start(FolderClaim& claim, std::future<ClaimResult>& start) {
  FolderClaim::Requests seen;
  while (!testing::ready(start)) {
    pollfd watched{claim.request_descriptor(), POLLIN, 0};
    if (poll(&watched, 1, 20) <= 0) continue;
    FolderClaim::Requests requests = claim.take_requests();
    if (requests.same_folder > 0) seen = requests;
    claim.answer_requests();
  }
  return seen;
}

TEST(ClaimRequest, TheRunningCopyReceivesTheTokenOfTheStartThatHadOne) {
  testing::TempFolder temp;
  const std::string place = (temp / "claims").string();
  ClaimResult owner = claim_identity_in({place}, kIdentity, 5s);
  ASSERT_EQ(owner.outcome, ClaimOutcome::first) << owner.reason;
  for (const std::string token : {"launch-1_TIME42", ""}) {
    auto start = std::async(std::launch::async,
                            [&] { return claim_identity_in({place}, kIdentity, 5s, {}, token); });
    const FolderClaim::Requests seen = serve_start(*owner.claim, start);
    const ClaimResult result = start.get();
    EXPECT_EQ(result.outcome, ClaimOutcome::handed_over) << result.reason;
    EXPECT_EQ(seen.same_folder, 1);
    EXPECT_EQ(seen.startup_id, token);
  }
}

// A running copy from before tokens: it brings its window forward for exactly its own request
// and tells any other request with the header that it belongs to another folder.
TEST(ClaimRequest, ARunningCopyThatKnowsNoTokenStillAnswersAStartWithOne) {
  testing::TempFolder temp;
  const std::string place = (temp / "claims").string();
  Failure failure;
  ASSERT_EQ(prepare_place(place, failure), PlaceState::usable) << failure.reason;
  const ClaimFiles files = files_of(place, kIdentity);
  // The older copy holds the lock and listens, as a running copy does.
  const Descriptor lock(open(files.lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  ASSERT_EQ(flock(lock.get(), LOCK_EX | LOCK_NB), 0);
  const Descriptor listener = listen_at(files.socket_path, failure);
  ASSERT_GE(listener.get(), 0) << failure.reason;

  auto start = std::async(std::launch::async, [&] {
    return claim_identity_in({place}, kIdentity, 5s, {}, "launch-2_TIME7");
  });
  std::vector<std::string> received;
  const auto deadline = Clock::now() + 5s;
  while (!testing::ready(start) && Clock::now() < deadline) {
    if (!wait_for(listener.get(), POLLIN, Clock::now() + 50ms)) continue;
    const Descriptor peer(accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (peer.get() < 0) continue;
    std::string request;
    ASSERT_TRUE(read_to_end(peer.get(), request, kMaxRequestSize, deadline));
    received.push_back(request);
    const char answer = request == request_for(kIdentity) ? kSameFolder : kOtherFolder;
    ASSERT_TRUE(send_all(peer.get(), std::string(1, answer), deadline));
  }
  const ClaimResult result = start.get();
  EXPECT_EQ(result.outcome, ClaimOutcome::handed_over) << result.reason;
  EXPECT_EQ(received, (std::vector<std::string>{request_for(kIdentity, "launch-2_TIME7"),
                                                request_for(kIdentity)}));
}

}  // namespace
}  // namespace tessarin::platform
