// The process's own CPU time, for the start's trace.
#pragma once

namespace tessarin::platform {

// The CPU time all threads of this process have used so far, user and system, in nanoseconds.
long long process_cpu_nanoseconds();

}  // namespace tessarin::platform
