// Tells the event loop when a file may have changed on disk, whoever changed it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "tk/interp.h"

namespace tessarin::platform {

// While it exists, the event loop of interp calls on_change within about a second after file
// may have been written, replaced, created or removed, by this program or any other. It may
// also call it when nothing changed: on_change compares for itself. A symbolic link in file's
// place is followed: a change of the file it leads to counts, and so does pointing it elsewhere.
// Where the system tells of changes in a folder (inotify), the idle program does nothing at all,
// except on file systems whose changes it may not tell (FUSE, network file systems), where a
// timer calls on_change about once a second as well; without inotify (Windows) a timer calls it
// twice a second. An exception thrown by on_change becomes a background error of
// interp, never a crash.
class FileChangeWatch {
 public:
  FileChangeWatch(tk::Interp& interp, const std::filesystem::path& file,
                  std::function<void()> on_change);
  ~FileChangeWatch();
  FileChangeWatch(const FileChangeWatch&) = delete;
  FileChangeWatch& operator=(const FileChangeWatch&) = delete;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace tessarin::platform
