// The global hotkey on X11: a passive grab of the chord on the root window through Tk's own
// display connection, seen in Tk's event stream by a generic handler.
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <tcl.h>
#include <tk.h>
// Xlib names its result type Status, as this program does.
#undef Status

#include <array>
#include <string>
#include <utility>

#include "platform/desktop/global_hotkey.h"
#include "platform/desktop/portal_shortcuts_linux.h"
#include "platform/desktop/session_linux.h"

namespace tessarin::platform {

namespace {

// The modifier bit that NumLock sets on this keyboard (Mod2 almost always).
unsigned num_lock_mask(Display* display) {
  unsigned mask = Mod2Mask;
  const KeyCode num_lock = XKeysymToKeycode(display, XStringToKeysym("Num_Lock"));
  XModifierKeymap* map = XGetModifierMapping(display);
  if (map == nullptr) return mask;
  for (int modifier = 0; modifier < 8; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (num_lock != 0 && map->modifiermap[modifier * map->max_keypermod + i] == num_lock) {
        mask = 1U << modifier;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

int note_failed_grab(ClientData data, XErrorEvent* /*error*/) {
  *static_cast<bool*>(data) = true;
  return 0;  // handled
}

class X11Hotkey : public GlobalHotkey {
 public:
  X11Hotkey(tk::Interp& interp, std::function<void()> on_press)
      : interp_(interp), on_press_(std::move(on_press)) {
    const Tk_Window main_window = Tk_MainWindow(interp.raw());
    display_ = Tk_Display(main_window);
    root_ = RootWindow(display_, Tk_ScreenNumber(main_window));
    Tk_CreateGenericHandler(&X11Hotkey::on_event, this);
  }

  ~X11Hotkey() override {
    Tk_DeleteGenericHandler(&X11Hotkey::on_event, this);
    Tcl_CancelIdleCall(&X11Hotkey::run_on_press, this);
    release();
  }

  Status take(const HotkeyChord& chord) override {
    release();
    if (chord.empty()) return Status::success();
    const KeySym keysym = XStringToKeysym(chord.key.c_str());
    const KeyCode code = keysym == NoSymbol ? 0 : XKeysymToKeycode(display_, keysym);
    if (code == 0)
      return Status::failure("the key " + chord.key + " is not on this keyboard",
                             Problem::key_not_on_keyboard, chord.key);
    unsigned modifiers = 0;
    if (chord.control) modifiers |= ControlMask;
    if (chord.alt) modifiers |= Mod1Mask;
    if (chord.shift) modifiers |= ShiftMask;
    if (chord.super) modifiers |= Mod4Mask;
    ignored_ = LockMask | num_lock_mask(display_);

    // Another client's grab of the same chord makes the server answer BadAccess, which only
    // arrives once the requests are through: XSync waits for it.
    bool failed = false;
    Tk_ErrorHandler handler =
        Tk_CreateErrorHandler(display_, BadAccess, X_GrabKey, -1, note_failed_grab, &failed);
    for (const unsigned locks : lock_combinations()) {
      XGrabKey(display_, code, modifiers | locks, root_, False, GrabModeAsync, GrabModeAsync);
    }
    XSync(display_, False);
    Tk_DeleteErrorHandler(handler);
    code_ = code;
    modifiers_ = modifiers;
    if (failed) {
      release();
      return Status::failure("another program holds this key (X error BadAccess)",
                             Problem::key_taken);
    }
    return Status::success();
  }

 private:
  // The chord with and without CapsLock and NumLock, which add their own modifier bits.
  std::array<unsigned, 4> lock_combinations() const {
    const unsigned num_lock = ignored_ & ~static_cast<unsigned>(LockMask);
    return {0U, static_cast<unsigned>(LockMask), num_lock, LockMask | num_lock};
  }

  void release() {
    if (code_ == 0) return;
    for (const unsigned locks : lock_combinations()) {
      XUngrabKey(display_, code_, modifiers_ | locks, root_);
    }
    XFlush(display_);
    code_ = 0;
  }

  // A press of the chord: run on_press once the event is handled. A held key repeats as
  // release and press with one timestamp; those presses are passed over. A new press may come in
  // the same millisecond as the release before it too (one program's keys sent right after the
  // window went back): it finds the key up again, where a repeat finds it held.
  static int on_event(ClientData data, XEvent* event) {
    auto* self = static_cast<X11Hotkey*>(data);
    if (self->code_ == 0 || event->xany.display != self->display_) return 0;
    if (event->type != KeyPress && event->type != KeyRelease) return 0;
    const XKeyEvent& key = event->xkey;
    if (key.keycode != self->code_ || key.window != self->root_ ||
        (key.state & ~self->ignored_) != self->modifiers_) {
      return 0;
    }
    if (event->type == KeyRelease) {
      self->last_release_ = key.time;
    } else if (key.time != self->last_release_ || !self->key_held(key.keycode)) {
      Tcl_CancelIdleCall(&X11Hotkey::run_on_press, self);
      Tcl_DoWhenIdle(&X11Hotkey::run_on_press, self);
    }
    return 1;  // the root window's key is no event of Tk's
  }

  // Whether the key is down on the keyboard now (a round trip to the X server).
  bool key_held(unsigned keycode) const {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    return keycode < 256 && (static_cast<unsigned char>(keys[keycode / 8]) >> (keycode % 8)) & 1;
  }

  static void run_on_press(ClientData data) {
    auto* self = static_cast<X11Hotkey*>(data);
    tk::Interp::run_event_handler(self->interp_.raw(), self->on_press_);
  }

  tk::Interp& interp_;
  std::function<void()> on_press_;
  Display* display_ = nullptr;
  Window root_ = 0;
  KeyCode code_ = 0;  // 0 while nothing is held
  unsigned modifiers_ = 0;
  unsigned ignored_ = LockMask | Mod2Mask;
  Time last_release_ = 0;
};

}  // namespace

ModifierBits key_state_bits() {
  return kX11ModifierBits;
}

bool global_hotkeys_possible() {
  return !wayland_session() || portal_shortcuts_offered();
}

// Under Wayland the portal binds the chord: XWayland's grabs see only XWayland's own windows.
std::unique_ptr<GlobalHotkey> make_global_hotkey(tk::Interp& interp, std::function<void()> on_press,
                                                 DesktopShortcut desktop) {
  if (wayland_session()) {
    return make_portal_hotkey(interp, std::move(on_press), std::move(desktop));
  }
  return std::make_unique<X11Hotkey>(interp, std::move(on_press));
}

}  // namespace tessarin::platform
