// Where the folder claim lives on Linux, and the claim made in given places, for tests that keep
// their claims inside folders of their own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/claim/folder_claim.h"

namespace tessarin::platform {

// The folders that may hold this user's claims, first choice first: "/tmp/tessarin-<uid>", then
// "/run/user/<uid>/tessarin" when "/run/user/<uid>" is a private folder of this user. Both follow
// from the user id alone, never from the environment, so that every start of this user finds the
// same place: one from the desktop menu and one from a terminal reached through su, ssh or tmux.
std::vector<std::string> claim_places();

// claim_identity in the first of places that can be made (mode 0700) or is this user's private
// folder. Refused when each of them is unsafe (another user's, open to others, a link), unguarded
// when none can be used for another reason.
ClaimResult claim_identity_in(const std::vector<std::string>& places, const std::string& identity,
                              std::chrono::milliseconds answer_timeout);

}  // namespace tessarin::platform
