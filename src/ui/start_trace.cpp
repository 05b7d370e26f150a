// The start's trace file: one line a step, appended as the step ends.
#include "ui/start_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/process/cpu_time.h"

namespace tessarin {

namespace {

// Opens the trace on the first call and keeps the result, null included: a failed open turns
// tracing off for the whole run. Append mode keeps earlier runs' lines.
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
  // Both clocks are read before the write, so its cost falls to the next step.
  const long long wall = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
  const long long cpu = platform::process_cpu_nanoseconds();
  std::fprintf(file, "%s\t%lld\t%lld\n", step, wall, cpu);
  // Flushed at each step, so a crash later in the start loses no finished line.
  std::fflush(file);
}

}  // namespace tessarin
