#pragma once

#include <memory>
#include <string>

namespace tessarin {

enum class OpenStatus { opened, not_found, failed };

struct OpenResult {
  OpenStatus status = OpenStatus::opened;
  std::string reason;  // the platform's own description when status is failed
};

// The desktop's open actions. Targets are handed over exactly as given: never through a shell,
// never read as an option.
class Opener {
 public:
  virtual ~Opener() = default;

  // Opens a path as a double-click in the file manager would.
  virtual OpenResult open_target(const std::string& target) = 0;

  // Hands a web address to the default browser; true when the browser took it.
  virtual bool open_web_address(const std::string& address) = 0;
};

// The opener of the platform the program was built for.
std::unique_ptr<Opener> make_system_opener();

}  // namespace tessarin
