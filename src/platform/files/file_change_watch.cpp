// The timer of a file change watch: it waits for a burst of changes to end, or looks at the file
// twice a second where the system tells of none.
#include "platform/files/file_change_watch.h"

#include "platform/files/file_change_watch_state.h"

namespace tessarin::platform {

namespace {

// Often enough that a change shows within about a second, redrawing included.
constexpr int kPollingMs = 500;

}  // namespace

FileChangeWatch::State::State(tk::Interp& interp, std::filesystem::path file,
                              std::function<void()> on_change)
    : interp(interp), file(std::move(file)), on_change(std::move(on_change)), timer(interp, [this] {
        if (polling_ms > 0) {
          timer.start(polling_ms);
        } else if (follow_up) {
          follow_up = false;
          timer.start(kFileChangeFollowUpMs);
        }
        this->on_change();
      }) {}

void FileChangeWatch::State::call_after(int delay_ms) {
  follow_up = true;
  timer.start(delay_ms);
}

FileChangeWatch::FileChangeWatch(tk::Interp& interp, const std::filesystem::path& file,
                                 std::function<void()> on_change)
    : state_(std::make_unique<State>(interp, file, std::move(on_change))) {
  if (!start_system_watch(*state_)) {
    state_->polling_ms = kPollingMs;
    state_->call_after(kPollingMs);
  }
}

FileChangeWatch::~FileChangeWatch() {
  // The system's watch goes first: it calls into the timer part.
  state_->system_watch.reset();
}

}  // namespace tessarin::platform
