// A later start in the folder of the running copy asking that copy to bring its window forward,
// where the start cannot hand the request over through the claim itself (Windows).
#pragma once

#include <functional>
#include <memory>

#include "platform/claim/folder_claim.h"
#include "tk/interp.h"

namespace tessarin::platform {

class LaterStarts {
 public:
  virtual ~LaterStarts() = default;
};

// While it exists, each later start in this copy's folder runs on_start from interp's event loop,
// after the start gave this copy the right to take the foreground (Windows: a hidden window of
// ours that answers kLaterStartMessage). Null where later starts are answered through the claim
// (Linux).
std::unique_ptr<LaterStarts> listen_for_later_starts(tk::Interp& interp,
                                                     std::function<void()> on_start);

}  // namespace tessarin::platform
