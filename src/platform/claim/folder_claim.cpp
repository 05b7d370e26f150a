// The part of the folder claim that all systems share: from a folder to its identity.

#include "platform/claim/folder_claim.h"

namespace tessarin::platform {

ClaimResult claim_folder(const std::filesystem::path& folder,
                         std::chrono::milliseconds answer_timeout) {
  std::string identity;
  try {
    identity = folder_identity(folder);
  } catch (const std::filesystem::filesystem_error& error) {
    return {ClaimOutcome::unguarded, nullptr, error.what()};
  }
  return claim_identity(identity, answer_timeout);
}

}  // namespace tessarin::platform
