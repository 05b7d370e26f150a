// Opening a target and a web address as the desktop does, one implementation per system.
#pragma once

#include <memory>
#include <string>

#include "platform/base/status.h"

namespace tessarin::platform {

// The desktop's open actions. Targets are handed over exactly as given: never through a shell,
// never read as an option. Each call may be made on any thread; the opener must outlive calls
// still running.
class Opener {
 public:
  virtual ~Opener() = default;

  // Opens a path as a double-click in the file manager would.
  // Missing when the target or its folder does not exist; failed with the system's reason.
  virtual Status open_target(const std::string& target) = 0;

  // Hands a web address to the default browser. Failed with the reason when no browser took
  // it, or when the address is empty, holds a NUL byte or starts with "-" (which a browser would
  // read as an option).
  virtual Status open_web_address(const std::string& address) = 0;

  // Shows the target in its folder in the file manager, selected where the system can do that.
  // Missing when the target does not exist; failed with the system's reason.
  virtual Status show_in_folder(const std::string& target) = 0;

  // Whether the system can start a program with administrator rights after asking the user.
  virtual bool can_run_as_administrator() const = 0;
  // Opens a program, batch file or shortcut with administrator rights; the system asks the user
  // for consent first. Cancelled when the user declined; otherwise as open_target.
  virtual Status run_as_administrator(const std::string& target) = 0;
};

// The opener of the platform the program was built for.
std::unique_ptr<Opener> make_system_opener();

}  // namespace tessarin::platform
