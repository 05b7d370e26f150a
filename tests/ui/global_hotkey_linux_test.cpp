// Tests of the hotkey on X11: when the desktop allows one at all, and what taking a chord really
// holds at the X server, seen from another client's connection.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/global_hotkey.h"
#include "support/environment_value_linux.h"
#include "tk/interp.h"
// After the program's headers: Xlib defines Status and None as macros.
#include <X11/Xlib.h>
#include <tk.h>

namespace tessarin::platform {
namespace {

// Under Wayland only the desktop portal can bind a chord: without a session bus there is none.
// (The portal's shortcut itself is tested end to end against a stand-in portal.)
TEST(GlobalHotkeyLinux, NoHotkeyUnderWaylandWithoutAPortal) {
  const EnvironmentValue no_bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
  const EnvironmentValue no_runtime_folder("XDG_RUNTIME_DIR", nullptr);
  struct Case {
    const char* wayland_display;  // null: unset
    const char* session_type;
    bool possible;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, true},      {nullptr, "x11", true},      {"", "", true},
      {"wayland-0", nullptr, false}, {nullptr, "wayland", false}, {"wayland-0", "x11", false},
  };
  tk::Interp interp;
  for (const Case& c : cases) {
    const EnvironmentValue display("WAYLAND_DISPLAY", c.wayland_display);
    const EnvironmentValue session("XDG_SESSION_TYPE", c.session_type);
    EXPECT_EQ(global_hotkeys_possible(), c.possible)
        << (c.wayland_display ? c.wayland_display : "(unset)") << " "
        << (c.session_type ? c.session_type : "(unset)");
    EXPECT_EQ(make_global_hotkey(interp, [] {}) != nullptr, c.possible);
  }
}

class GlobalHotkeyGrabs : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = Tk_Display(Tk_MainWindow(interp_.raw()));
    other_ = XOpenDisplay(DisplayString(display_));
    ASSERT_NE(other_, nullptr);
    hotkey_ = make_global_hotkey(interp_, [] {});
    ASSERT_NE(hotkey_, nullptr);
  }
  void TearDown() override {
    hotkey_.reset();
    if (other_) XCloseDisplay(other_);
  }

  // Whether the other client can grab Ctrl+Alt+key (with the extra modifier bits) right now;
  // gives the grab up again at once.
  bool other_can_grab(const char* key, unsigned extra = 0) {
    const KeyCode code = XKeysymToKeycode(other_, XStringToKeysym(key));
    const Window root = DefaultRootWindow(other_);
    failed_ = false;
    XSync(other_, False);
    XErrorHandler previous = XSetErrorHandler(&GlobalHotkeyGrabs::note_error);
    XGrabKey(other_, code, ControlMask | Mod1Mask | extra, root, False, GrabModeAsync,
             GrabModeAsync);
    XSync(other_, False);
    XSetErrorHandler(previous);
    if (!failed_) XUngrabKey(other_, code, ControlMask | Mod1Mask | extra, root);
    XSync(other_, False);
    return !failed_;
  }

  static int note_error(Display*, XErrorEvent*) {
    failed_ = true;
    return 0;
  }

  tk::Interp interp_;
  Display* display_ = nullptr;
  Display* other_ = nullptr;
  std::unique_ptr<GlobalHotkey> hotkey_;
  static inline bool failed_ = false;
};

TEST_F(GlobalHotkeyGrabs, HoldsTheChordWithAndWithoutTheLocksAndLetsItGo) {
  const HotkeyChord chord = *parse_chord("Ctrl+Alt+F8");
  ASSERT_TRUE(hotkey_->take(chord).ok());
  for (const unsigned locks : {0U, static_cast<unsigned>(LockMask), static_cast<unsigned>(Mod2Mask),
                               static_cast<unsigned>(LockMask | Mod2Mask)}) {
    EXPECT_FALSE(other_can_grab("F8", locks)) << "locks " << locks;
  }
  // Another chord in its place gives the first one up.
  ASSERT_TRUE(hotkey_->take(*parse_chord("Ctrl+Alt+F9")).ok());
  EXPECT_TRUE(other_can_grab("F8"));
  EXPECT_FALSE(other_can_grab("F9"));
  // No chord at all holds nothing.
  ASSERT_TRUE(hotkey_->take({}).ok());
  EXPECT_TRUE(other_can_grab("F9"));
}

TEST_F(GlobalHotkeyGrabs, AChordAnotherClientHoldsIsAFailureAndHoldsNothing) {
  const KeyCode code = XKeysymToKeycode(other_, XStringToKeysym("F7"));
  const Window root = DefaultRootWindow(other_);
  XGrabKey(other_, code, ControlMask | Mod1Mask, root, False, GrabModeAsync, GrabModeAsync);
  XSync(other_, False);
  const auto taken = hotkey_->take(*parse_chord("Ctrl+Alt+F7"));
  EXPECT_FALSE(taken.ok());
  EXPECT_NE(taken.reason.find("BadAccess"), std::string::npos) << taken.reason;
  // The combinations with the locks that did succeed were given up again.
  XUngrabKey(other_, code, ControlMask | Mod1Mask, root);
  XSync(other_, False);
  EXPECT_TRUE(other_can_grab("F7", LockMask));
  EXPECT_TRUE(other_can_grab("F7"));
}

TEST_F(GlobalHotkeyGrabs, AKeyThisKeyboardLacksIsAFailure) {
  HotkeyChord chord = *parse_chord("Ctrl+Alt+F8");
  chord.key = "NoSuchKeyName";
  const auto taken = hotkey_->take(chord);
  EXPECT_FALSE(taken.ok());
  EXPECT_FALSE(taken.reason.empty());
}

// The chord's key events as the X server delivers them for the grab, at the server times given,
// put in front of Tk's queue and handled one after another: a press counts unless it repeats a
// key still held. Nothing holds F8 here, so every press is a new one, also a press in the same
// millisecond as the release before it (a program sends its keys that fast).
TEST_F(GlobalHotkeyGrabs, APressInTheMillisecondOfTheLastReleaseCountsWhenTheKeyIsUp) {
  int presses = 0;
  const auto counting = make_global_hotkey(interp_, [&] { ++presses; });
  ASSERT_TRUE(counting->take(*parse_chord("Ctrl+Alt+F8")).ok());
  const Window root = RootWindow(display_, DefaultScreen(display_));
  const auto deliver = [&](int type, Time time) {
    XEvent event{};
    event.xkey.type = type;
    event.xkey.display = display_;
    event.xkey.window = root;
    event.xkey.root = root;
    event.xkey.time = time;
    event.xkey.state = ControlMask | Mod1Mask;
    event.xkey.keycode = XKeysymToKeycode(display_, XStringToKeysym("F8"));
    event.xkey.same_screen = True;
    XPutBackEvent(display_, &event);
    interp_.eval_fixed("update");
  };
  deliver(KeyPress, 1000);
  deliver(KeyRelease, 1000);
  EXPECT_EQ(presses, 1);
  deliver(KeyPress, 1000);
  deliver(KeyRelease, 1000);
  EXPECT_EQ(presses, 2);
  deliver(KeyPress, 1250);
  EXPECT_EQ(presses, 3);
}

}  // namespace
}  // namespace tessarin::platform
