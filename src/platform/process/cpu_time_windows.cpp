// The process's CPU time on Windows: the kernel and user times the system keeps for it (the C
// runtime's clock() counts the wall clock since the start there).
#include <windows.h>

#include "platform/process/cpu_time.h"

namespace tessarin::platform {

namespace {

long long nanoseconds(const FILETIME& time) {
  const ULARGE_INTEGER units{{time.dwLowDateTime, time.dwHighDateTime}};
  return static_cast<long long>(units.QuadPart) * 100;  // 100 ns units
}

}  // namespace

long long process_cpu_nanoseconds() {
  FILETIME created{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  return nanoseconds(kernel) + nanoseconds(user);
}

}  // namespace tessarin::platform
