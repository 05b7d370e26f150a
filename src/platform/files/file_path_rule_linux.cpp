// Linux file systems tell Backup.sh and backup.sh apart, and '\' is a character of a name.
#include "platform/files/file_path_rule.h"

namespace tessarin::platform {

FilePathRule system_file_path_rule() {
  return FilePathRule::exact;
}

}  // namespace tessarin::platform
