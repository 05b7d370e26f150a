// Starting a program directly on Linux, in its own folder and session, and the working folder
// that a relative target is read against.
#pragma once

#include <string>
#include <vector>

#include "platform/base/status.h"

namespace tessarin::platform {

// The folder part of an absolute path, as written (a link's own folder, not its target's).
std::string folder_of(const std::string& path);

// Starts the program at the absolute path `program` with `args` (absolute paths, never options)
// in `folder`, apart from the launcher; the reaper thread collects it when it ends. Failed with
// the reason when it cannot start, a folder that cannot be entered named as such.
Status start_program(const std::string& program, std::vector<std::string> args,
                     const std::string& folder);

// The working folder as an absolute path, keeping the names of the links that lead there where
// $PWD names it. Missing when the folder has been removed.
Status current_folder(std::string& folder);

}  // namespace tessarin::platform
