// The rule by which the file names of the system the program was built for tell files apart.
#pragma once

#include "model/item_rules.h"

namespace tessarin::platform {

// Exact on Linux, where letter case tells files apart; the Windows rule on Windows.
FilePathRule system_file_path_rule();

}  // namespace tessarin::platform
