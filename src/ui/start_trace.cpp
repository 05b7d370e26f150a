// The start's trace file: one line a step, appended as the step ends.
#include "ui/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tessarin {

namespace {

std::FILE* trace_file() {
  static std::FILE* const file = [] {
    const char* name = std::getenv("TESSARIN_START_TRACE");
    return name != nullptr && *name ? std::fopen(name, "a") : nullptr;
  }();
  return file;
}

}  // namespace

void trace_start_step(const char* step) {
  std::FILE* file = trace_file();
  if (file == nullptr) return;
  const long long wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
  // std::clock() counts the process's CPU time (on Windows, the time since it started).
  const long long cpu = static_cast<long long>(std::clock()) * (1000000000LL / CLOCKS_PER_SEC);
  std::fprintf(file, "%s\t%lld\t%lld\n", step, wall, cpu);
  std::fflush(file);
}

}  // namespace tessarin
