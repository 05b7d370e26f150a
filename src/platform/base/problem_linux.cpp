// Linux has no error codes of its own beside errno, which std::errc covers.
#include "platform/base/problem_system.h"

namespace tessarin::platform {

std::optional<Problem> system_problem(const std::error_code& /*error*/) {
  return std::nullopt;
}

}  // namespace tessarin::platform
