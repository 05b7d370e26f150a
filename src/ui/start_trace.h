// A timestamped trace of the start, for finding where its time goes: with TESSARIN_START_TRACE
// naming a file, each step of the start appends a line with the moment it ended.
#pragma once

namespace tessarin {

// Appends "STEP<TAB>WALL_NS<TAB>CPU_NS" to the trace file: the steady clock's reading (on Linux
// the monotonic clock, the one the benchmark's watcher reads) and the process's CPU time so far,
// both in nanoseconds. Does nothing without the variable; the file is opened on the first step.
void trace_start_step(const char* step);

}  // namespace tessarin
