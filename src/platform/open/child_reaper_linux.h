// Collects the exit status of programs the launcher started as its own children, so that none
// stays behind as a zombie while the launcher runs.
#pragma once

#include <sys/types.h>

namespace tessarin::platform {

// Hands `pid`, a child of this process, to a background thread that waits for it to end and
// reaps it. Only that child is waited for: other children (GLib's, for one) are left alone.
void reap_when_done(pid_t pid);

}  // namespace tessarin::platform
