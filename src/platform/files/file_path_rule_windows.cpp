// Windows file systems ignore letter case, and '/' separates folders as '\' does.
#include "platform/files/file_path_rule.h"

namespace tessarin::platform {

FilePathRule system_file_path_rule() {
  return FilePathRule::windows;
}

}  // namespace tessarin::platform
