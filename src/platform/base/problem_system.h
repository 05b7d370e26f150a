// The system's part of naming an error's kind: its own error codes, which std::errc does not
// cover. Used by problem.cpp only.
#pragma once

#include <optional>
#include <system_error>

#include "platform/base/status.h"

namespace tessarin::platform {

// The kind of an error in one of this system's own categories; nothing for the others.
std::optional<Problem> system_problem(const std::error_code& error);

}  // namespace tessarin::platform
