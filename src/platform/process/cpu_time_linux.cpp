// The process's CPU time on Linux: the clock of the whole process.
#include <time.h>

#include "platform/process/cpu_time.h"

namespace tessarin::platform {

long long process_cpu_nanoseconds() {
  timespec now{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now) != 0) return 0;
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

}  // namespace tessarin::platform
