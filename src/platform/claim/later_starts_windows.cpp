// Later starts on Windows: a hidden window of ours in the Tk thread answers the message that a
// later start posts to every top-level window of this process.
#include <windows.h>

#include <utility>

#include "platform/claim/later_starts.h"
#include "platform/desktop/own_window_windows.h"

namespace tessarin::platform {
namespace {

class WindowsLaterStarts final : public LaterStarts {
 public:
  WindowsLaterStarts(tk::Interp& interp, std::function<void()> on_start)
      : message_(RegisterWindowMessageW(kLaterStartMessage)),
        on_start_(std::move(on_start)),
        window_(interp, [this](UINT message, WPARAM, LPARAM) {
          if (message_ == 0 || message != message_) return false;
          window_.run_later(on_start_);
          return true;
        }) {}

 private:
  UINT message_;
  std::function<void()> on_start_;
  OwnWindow window_;
};

}  // namespace

std::unique_ptr<LaterStarts> listen_for_later_starts(tk::Interp& interp,
                                                     std::function<void()> on_start) {
  return std::make_unique<WindowsLaterStarts>(interp, std::move(on_start));
}

}  // namespace tessarin::platform
