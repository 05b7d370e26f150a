// Sends arbitrary bytes to a running folder claim as a later start's request, then lets the
// claim take it as its event loop would: the window is asked for only by the exact request for
// the claim's own folder, bare or followed by one activation-token line whose token has no
// control character and at most 1024 bytes (and the claim then reports exactly that token), any
// other request with the header is told it is another folder's, and anything else (no header,
// more than the claim reads, a part) is dropped without an answer. The claim keeps
// answering real requests afterwards. Inputs beyond 4 KB pass the claim's limit of what it reads.
// Makes the claim's folder in a scratch folder.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_linux_for_tests.h"
#include "platform/claim/folder_claim_linux_parts.h"

using namespace tessarin;
using namespace tessarin::platform::claim_detail;

namespace {

const std::string kIdentity = "2049:123456";

// Sends bytes to the claim and serves it until it has settled what it received; returns what it
// answered (empty when it dropped the connection without an answer). startup_id: the token the
// claim reported for the start.
std::string ask(platform::FolderClaim& claim, const SocketName& name, std::string_view bytes,
                std::string& startup_id) {
  const platform::Descriptor fd = new_socket();
  fuzz::check(fd.get() >= 0, "no socket");
  fuzz::check(connect(fd.get(), reinterpret_cast<const sockaddr*>(&name.address), name.length) == 0,
              "cannot connect to the claim");
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  int waiting = 0;
  std::size_t sent = 0;
  bool shut = false;
  std::string answer;
  while (Clock::now() < deadline) {
    if (sent < bytes.size()) {
      const ssize_t count =
          send(fd.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (count > 0) sent += static_cast<std::size_t>(count);
      if (count < 0 && errno != EAGAIN) break;  // dropped while sending: too much
    } else if (!shut) {
      shutdown(fd.get(), SHUT_WR);
      shut = true;
    }
    pollfd watched{claim.request_descriptor(), POLLIN, 0};
    poll(&watched, 1, 5);
    const platform::FolderClaim::Requests requests = claim.take_requests();
    waiting += requests.same_folder;
    if (!requests.startup_id.empty()) startup_id = requests.startup_id;
    if (waiting > 0) {
      claim.answer_requests();
      waiting = 0;
    }
    // Ended: the claim answered, or closed without a word.
    if (read_available(fd.get(), answer, 16) != Reading::more) return answer;
  }
  fuzz::fail("the claim neither answered nor dropped the connection");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFile scratch("claims");
  static platform::ClaimResult owner =
      platform::claim_identity_in({scratch.path().string()}, kIdentity, std::chrono::seconds(2));
  fuzz::check(owner.outcome == platform::ClaimOutcome::first, "the claim could not be made");
  const SocketName name = socket_name(files_of(scratch.path().string(), kIdentity).socket_path);

  const std::string_view bytes = fuzz::as_text(data, size);
  const std::string request = request_for(kIdentity);
  const std::string token_line = request + "\nstartup-id ";
  std::string_view token;
  bool mine = bytes == request;
  if (bytes.starts_with(token_line)) {
    token = bytes.substr(token_line.size());
    mine = !token.empty() && token.size() <= 1024;
    for (const char c : token) mine = mine && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
  }
  std::string expected;
  if (mine) {
    expected = std::string(1, kSameFolder);
  } else if (bytes.starts_with(kRequestHeader) && bytes.size() <= kMaxRequestSize) {
    expected = std::string(1, kOtherFolder);
  }
  std::string startup_id;
  fuzz::check(ask(*owner.claim, name, bytes, startup_id) == expected,
              "the claim answered the wrong way");
  fuzz::check(startup_id == (mine ? std::string(token) : std::string()),
              "the claim reported the wrong activation token");
  // Whatever came, a real start is still answered.
  startup_id.clear();
  fuzz::check(ask(*owner.claim, name, request, startup_id) == std::string(1, kSameFolder),
              "the claim no longer answers a real start");
  return 0;
}
