// Where the folder claim lives on Linux, and the claim made in given places, for tests that keep
// their claims inside folders of their own.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/claim/folder_claim.h"

namespace tessarin::platform {

// The folders that may hold this user's claims when another user holds the claim's name, first
// choice first: "/tmp/tessarin-<uid>", then "/run/user/<uid>/tessarin" when "/run/user/<uid>" is
// a private folder of this user, then ".tessarin-claims" in the user's home as the user database
// names it. All follow from the user id alone, never from the environment, so that every start of
// this user finds the same places: one from the desktop menu and one from a terminal reached
// through su, ssh or tmux.
std::vector<std::string> claim_places();

// The abstract socket name of this user's claim on the folder whose identity is given.
std::string claim_name_of(const std::string& identity);

// claim_identity on the abstract socket `name` (none when empty) or, when another user holds that
// name, in the first of places that can be made (mode 0700) or is this user's private folder.
// Refused when the name is taken and each place is unsafe (another user's, open to others, a
// link), unguarded when none can be used for another reason. A start hands startup_id (its
// activation token; empty for none) to the copy that holds the claim.
ClaimResult claim_identity_in(const std::vector<std::string>& places, const std::string& identity,
                              std::chrono::milliseconds answer_timeout,
                              const std::string& name = {}, const std::string& startup_id = {});

}  // namespace tessarin::platform
