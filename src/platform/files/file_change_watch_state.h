// The part of a file change watch that both systems share: the timer that calls its handler.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/files/file_change_watch.h"
#include "tk/interp.h"
#include "tk/timer.h"

namespace tessarin::platform {

// A file written in several steps (opened, truncated, written, closed) changes several times in
// a row: the handler runs once this long after the last of them.
inline constexpr int kFileChangeSettleMs = 200;
// After a change was told, the handler is called once more this long later: a slow writer that
// paused in the middle of its write may have ended by then without another change to tell.
inline constexpr int kFileChangeFollowUpMs = 1100;

struct FileChangeWatch::State {
  State(tk::Interp& interp, std::filesystem::path file, std::function<void()> on_change);

  // (Re)starts the one timer: on_change runs after delay_ms, then again every polling_ms when
  // that is set, else once more kFileChangeFollowUpMs later.
  void call_after(int delay_ms);

  tk::Interp& interp;
  std::filesystem::path file;
  std::function<void()> on_change;
  int polling_ms = 0;                  // the system tells of no changes: the timer looks by itself
  bool follow_up = false;              // the timer runs once more after the next call
  tk::Timer timer;                     // runs on_change
  std::shared_ptr<void> system_watch;  // what the system's own watch holds, where there is one
};

// Starts the system's watch of state.file's folder, which calls state.call_after() on a change
// of the file; false where the system has none or refuses one.
bool start_system_watch(FileChangeWatch::State& state);

}  // namespace tessarin::platform
