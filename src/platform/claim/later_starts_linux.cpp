// Later starts on Linux: the claim's socket hands them over, nothing listens here.
#include "platform/claim/later_starts.h"

namespace tessarin::platform {

std::unique_ptr<LaterStarts> listen_for_later_starts(tk::Interp& /*interp*/,
                                                     std::function<void()> /*on_start*/) {
  return nullptr;
}

}  // namespace tessarin::platform
