// The global hotkey on Windows: RegisterHotKey on a hidden window of our own in the Tk thread;
// the system posts WM_HOTKEY to it, which Tk's event loop dispatches, and each press runs the
// handler from the event loop.
#include <windows.h>

#include <memory>
#include <utility>

#include "platform/base/wide_text_windows.h"
#include "platform/desktop/global_hotkey.h"
#include "platform/desktop/hotkey_keys_windows.h"
#include "platform/desktop/own_window_windows.h"

namespace tessarin::platform {
namespace {

// The window holds one hotkey at most, always under this id.
constexpr int kHotkeyId = 1;

class WindowsGlobalHotkey final : public GlobalHotkey {
 public:
  WindowsGlobalHotkey(tk::Interp& interp, std::function<void()> on_press)
      : on_press_(std::move(on_press)),
        window_(interp, [this](UINT message, WPARAM wparam, LPARAM) {
          if (message != WM_HOTKEY || wparam != kHotkeyId) return false;
          window_.run_later(on_press_);
          return true;
        }) {}

  ~WindowsGlobalHotkey() override { release(); }

  Status take(const HotkeyChord& chord) override {
    release();
    if (chord.empty()) return Status::success();
    const std::optional<UINT> key = virtual_key_of(chord.key);
    if (!key)
      return Status::failure("no key " + chord.key + " on this keyboard",
                             Problem::key_not_on_keyboard, chord.key);
    if (!RegisterHotKey(window_.handle(), kHotkeyId, hotkey_modifiers_of(chord), *key)) {
      // ERROR_HOTKEY_ALREADY_REGISTERED (1409) when another program holds the chord.
      return system_failure(GetLastError());
    }
    held_ = true;
    return Status::success();
  }

 private:
  void release() {
    if (held_) UnregisterHotKey(window_.handle(), kHotkeyId);
    held_ = false;
  }

  std::function<void()> on_press_;
  OwnWindow window_;
  bool held_ = false;
};

}  // namespace

ModifierBits key_state_bits() {
  return kWindowsModifierBits;
}

bool global_hotkeys_possible() {
  return true;
}

// Windows binds the chord at once: take() answers for good.
std::unique_ptr<GlobalHotkey> make_global_hotkey(tk::Interp& interp, std::function<void()> on_press,
                                                 DesktopShortcut /*desktop*/) {
  return std::make_unique<WindowsGlobalHotkey>(interp, std::move(on_press));
}

}  // namespace tessarin::platform
