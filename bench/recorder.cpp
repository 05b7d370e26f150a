// The launch target of the benchmarks: appends the wall-clock moment it started, in nanoseconds,
// as one line to the file named by TESSARIN_BENCH_RECORD, then exits.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const char* file = std::getenv("TESSARIN_BENCH_RECORD");
  if (file == nullptr || *file == '\0') return 2;
  char line[32];
  const int length = std::snprintf(line, sizeof line, "%lld\n",
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  // One write with O_APPEND: lines of targets started together never mix.
  const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  const bool ok = write(fd, line, static_cast<size_t>(length)) == length;
  close(fd);
  return ok ? 0 : 1;
}
