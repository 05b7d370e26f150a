// The part of the folder claim that all systems share: from a folder to its identity, and the
// activation token a start hands over.

#include "platform/claim/folder_claim.h"

#include <cstdlib>

#include "platform/base/paths.h"

namespace tessarin::platform {

bool usable_startup_id(std::string_view id) {
  if (id.empty() || id.size() > kMaxStartupIdSize) return false;
  for (const char c : id) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '\x7f') return false;
  }
  return true;
}

// Reads the environment.
std::string startup_id_from_environment() {
  for (const char* name : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && usable_startup_id(value)) return value;
  }
  return {};
}

ClaimResult claim_folder(const std::filesystem::path& folder,
                         std::chrono::milliseconds answer_timeout) {
  std::string identity;
  try {
    identity = folder_identity(folder);
  } catch (const std::filesystem::filesystem_error& error) {
    return {ClaimOutcome::unguarded, nullptr,     error.what(), ClaimProblem::folder_unresolved,
            full_path_text(folder),  error.code()};
  }
  return claim_identity(identity, answer_timeout);
}

}  // namespace tessarin::platform
