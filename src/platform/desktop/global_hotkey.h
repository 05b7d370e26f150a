// A key chord that brings this program forward from whichever program has the keyboard.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/hotkey_chord.h"
#include "platform/base/status.h"
#include "tk/interp.h"

namespace tessarin::platform {

// The chord type lives with its text in the model (the options file and the settings use it).
using HotkeyChord = tessarin::HotkeyChord;

// Whether this desktop lets a program take a key for the whole desktop: on X11 and Windows always;
// in a Wayland session, where no program may grab a key, when the desktop portal offers global
// shortcuts (asked over the session bus, which may start the portal: waits a few seconds at most,
// so the window's own code asks GlobalHotkey::offered() instead).
bool global_hotkeys_possible();

// How Tk on this system reports the modifier keys in a key event's state (%s).
ModifierBits key_state_bits();

// While it exists, the chord given to `take` is held for the whole desktop (X11: a passive grab
// on the root window through Tk's display, with and without NumLock and CapsLock; Windows:
// RegisterHotKey on a window of our own in the Tk thread), and each press runs on_press from the
// event loop of the interpreter it was made with.
class GlobalHotkey {
 public:
  virtual ~GlobalHotkey() = default;
  // Gives up the chord held so far and takes `chord` (an empty chord: none). Answers a failure
  // with the system's reason when another program holds the chord (Windows error 1409, an X grab
  // that fails) or the key has no code on this keyboard; then nothing is held.
  virtual Status take(const HotkeyChord& chord) = 0;

  // Whether the desktop is known to bind chords for this program: always on X11 and Windows;
  // with the portal, once it has answered that it offers global shortcuts (asked on the bus
  // thread when the hotkey is made; DesktopShortcut::on_answer tells when). Until then take()
  // holds nothing.
  virtual bool offered() const { return true; }
};

// Where the desktop binds the chord itself (the portal's global shortcuts under Wayland): what
// it is told, and how its later answer comes back. take() then answers once the request is sent.
struct DesktopShortcut {
  std::string purpose;  // what the chord does, in the program's words, shown by the desktop
  // The desktop did not bind the chord (the user declined, or it failed), with its reason; runs
  // from the event loop, never once the hotkey is gone.
  std::function<void(const Status&)> on_refused;
  // The desktop has told whether it binds chords at all (offered() then answers it); runs once,
  // from the event loop, never once the hotkey is gone.
  std::function<void()> on_answer;
};

// The hotkey of this process, holding nothing yet. Null where no desktop could bind a chord: in a
// Wayland session without a session bus; with one, the portal's answer comes later (offered()).
std::unique_ptr<GlobalHotkey> make_global_hotkey(tk::Interp& interp, std::function<void()> on_press,
                                                 DesktopShortcut desktop = {});

}  // namespace tessarin::platform
