// Opening a target and a web address as the desktop does, one implementation per system.
#pragma once

#include <memory>
#include <string>

#include "platform/status.h"

namespace tessarin {

// The desktop's open actions. Targets are handed over exactly as given: never through a shell,
// never read as an option.
class Opener {
 public:
  virtual ~Opener() = default;

  // Opens a path as a double-click in the file manager would.
  // Missing when the target or its folder does not exist; failed with the system's reason.
  virtual Status open_target(const std::string& target) = 0;

  // Hands a web address to the default browser; true when the browser took it.
  virtual bool open_web_address(const std::string& address) = 0;
};

// The opener of the platform the program was built for.
std::unique_ptr<Opener> make_system_opener();

}  // namespace tessarin
