// The global hotkey and the tray icon on Windows, through the system: keysyms to key codes on the
// test's keyboard layout; a chord taken by one hotkey and refused to another with the system's
// reason for error 1409, with nothing held after a refusal; a press sent as keyboard input runs
// the handler from the event loop, and a handler that throws becomes a background error; the tray
// icon stands while the tray exists, comes back when the taskbar announces a restart, and turns
// clicks into the program's actions.
#include <windows.h>
// windows.h first: the shell header relies on its types.
#include <gtest/gtest.h>
#include <shellapi.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wide_text_windows.h"
#include "platform/desktop/global_hotkey.h"
#include "platform/desktop/hotkey_keys_windows.h"
#include "platform/desktop/tray.h"
#include "platform/desktop/tray_windows_for_tests.h"
#include "support/key_input_windows.h"
#include "tk/interp.h"

namespace tessarin::platform {
namespace {

using namespace std::chrono_literals;

// Runs the event loop until done() holds or the time is up; answers done().
bool run_until(tk::Interp& interp, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 10s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    // A timer wakes the loop when nothing else comes, so the deadline is looked at.
    interp.eval_fixed("after 50 {set ::tick 1}; vwait ::tick");
  }
  return done();
}

// Whether a chord is free for the whole desktop: the test can take it itself, then gives it back.
bool chord_is_free(const HotkeyChord& chord) {
  const std::optional<UINT> key = virtual_key_of(chord.key);
  if (!key) return false;
  if (!RegisterHotKey(nullptr, 0x7E57, hotkey_modifiers_of(chord), *key)) return false;
  UnregisterHotKey(nullptr, 0x7E57);
  return true;
}

// Presses and releases the chord as keyboard input, as a user does.
void press(const HotkeyChord& chord) {
  std::vector<WORD> keys;
  if (chord.control) keys.push_back(VK_CONTROL);
  if (chord.alt) keys.push_back(VK_MENU);
  if (chord.shift) keys.push_back(VK_SHIFT);
  keys.push_back(static_cast<WORD>(*virtual_key_of(chord.key)));
  ASSERT_EQ(testing::press_keys(keys), 2 * keys.size());
}

TEST(HotkeyKeys, KeysymsBecomeTheKeysOfTheLayout) {
  // The test's layout is the US one (Wine's default under Xvfb): the punctuation keys' codes are
  // its own.
  const struct {
    const char* keysym;
    std::optional<UINT> code;
  } cases[] = {
      {"a", 'A'},
      {"Z", 'Z'},
      {"7", '7'},
      {"F1", VK_F1},
      {"F12", VK_F12},
      {"F24", VK_F24},
      {"space", VK_SPACE},
      {"Return", VK_RETURN},
      {"Prior", VK_PRIOR},
      {"Page_Down", VK_NEXT},
      {"KP_0", VK_NUMPAD0},
      {"KP_9", VK_NUMPAD9},
      {"grave", VK_OEM_3},
      {"`", VK_OEM_3},
      {"comma", VK_OEM_COMMA},
      {"minus", VK_OEM_MINUS},
      {"period", VK_OEM_PERIOD},
      {"semicolon", VK_OEM_1},
      {"slash", VK_OEM_2},
      // No such key.
      {"F0", std::nullopt},
      {"F25", std::nullopt},
      {"F01", std::nullopt},
      {"KP_10", std::nullopt},
      {"", std::nullopt},
      {"space ", std::nullopt},
      {"no_such_key", std::nullopt},
      {"\xc3\xa9", std::nullopt},  // é: a character, not a keysym
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(virtual_key_of(entry.keysym), entry.code) << "keysym \"" << entry.keysym << "\"";
  }
  HotkeyChord chord{.control = true, .alt = true, .shift = false, .super = true, .key = "k"};
  EXPECT_EQ(hotkey_modifiers_of(chord), UINT{MOD_CONTROL | MOD_ALT | MOD_WIN | MOD_NOREPEAT});
  EXPECT_EQ(hotkey_modifiers_of(HotkeyChord{.shift = true, .key = "k"}),
            UINT{MOD_SHIFT | MOD_NOREPEAT});
}

class HotkeyTest : public ::testing::Test {
 protected:
  tk::Interp interp_;
  // Chords no program of the test's desktop holds.
  const HotkeyChord first_{.control = true, .alt = true, .key = "F9"};
  const HotkeyChord second_{.control = true, .alt = true, .shift = true, .key = "grave"};
};

TEST_F(HotkeyTest, AChordHeldByOneIsRefusedToAnotherWithTheSystemsReasonAndNothingIsHeld) {
  ASSERT_TRUE(global_hotkeys_possible());
  ASSERT_TRUE(chord_is_free(first_) && chord_is_free(second_));
  auto holder = make_global_hotkey(interp_, [] {});
  auto other = make_global_hotkey(interp_, [] {});
  ASSERT_TRUE(holder && other);

  const platform::Status taken = holder->take(first_);
  ASSERT_TRUE(taken.ok()) << taken.reason;
  EXPECT_FALSE(chord_is_free(first_));

  // The other holds a chord of its own, then asks for the held one: refused with the system's
  // text for ERROR_HOTKEY_ALREADY_REGISTERED, and its own chord is given up.
  ASSERT_TRUE(other->take(second_).ok());
  const platform::Status refused = other->take(first_);
  EXPECT_EQ(refused.code, platform::Status::Code::failed);
  EXPECT_EQ(refused.reason, platform::system_message(ERROR_HOTKEY_ALREADY_REGISTERED));
  EXPECT_EQ(refused.problem, platform::Problem::key_taken);
  EXPECT_TRUE(chord_is_free(second_));
  EXPECT_FALSE(chord_is_free(first_));

  // A key without a code on this keyboard: refused too, and the held chord is given up.
  const platform::Status no_key = holder->take(HotkeyChord{.control = true, .key = "F25"});
  EXPECT_EQ(no_key.code, platform::Status::Code::failed);
  EXPECT_FALSE(no_key.reason.empty());
  EXPECT_EQ(no_key.problem, platform::Problem::key_not_on_keyboard);
  EXPECT_EQ(no_key.subject, "F25");
  EXPECT_TRUE(chord_is_free(first_));

  // The empty chord holds nothing; a hotkey that goes gives its chord back.
  ASSERT_TRUE(holder->take(first_).ok());
  ASSERT_TRUE(holder->take(HotkeyChord{}).ok());
  EXPECT_TRUE(chord_is_free(first_));
  ASSERT_TRUE(other->take(first_).ok());
  other.reset();
  EXPECT_TRUE(chord_is_free(first_));
}

TEST_F(HotkeyTest, APressRunsTheHandlerFromTheEventLoopAndItsErrorsBecomeBackgroundErrors) {
  int presses = 0;
  auto hotkey = make_global_hotkey(interp_, [&] {
    ++presses;
    if (presses == 2) throw std::runtime_error("the handler failed");
  });
  ASSERT_TRUE(hotkey->take(first_).ok());
  interp_.eval_fixed("proc bgerror {message} {lappend ::background_errors $message}");

  press(first_);
  ASSERT_TRUE(run_until(interp_, [&] { return presses == 1; })) << "presses: " << presses;
  // Another chord's keys do not count.
  press(second_);
  press(first_);
  ASSERT_TRUE(run_until(interp_, [&] { return presses == 2; })) << "presses: " << presses;
  ASSERT_TRUE(run_until(
      interp_, [&] { return interp_.eval_fixed("info exists ::background_errors").str() == "1"; }));
  EXPECT_EQ(interp_.eval_fixed("set ::background_errors").str(), "{the handler failed}");
  // The loop goes on: a later press runs again.
  press(first_);
  EXPECT_TRUE(run_until(interp_, [&] { return presses == 3; })) << "presses: " << presses;
}

// The tray's hidden window: the one window of its class in this thread.
HWND tray_window() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (std::wstring(name) != L"TessarinOwnWindow") return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Whether the system's tray holds the icon of that window (only an icon that stands can be
// changed).
bool icon_stands(HWND window) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kTrayIconId;
  data.uFlags = NIF_TIP;
  wcscpy(data.szTip, L"Tessarin 快捷启动");
  return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

TEST(Tray, TheIconStandsWhileTheTrayExistsAndComesBackWhenTheTaskbarRestarts) {
  tk::Interp interp;
  std::vector<std::string> actions;
  TrayActions tray_actions{
      .toggle_window = [&] { actions.push_back("toggle"); },
      .show_window = [&] { actions.push_back("show"); },
      .open_settings = [&] { actions.push_back("settings"); },
      .quit = [&] { actions.push_back("quit"); },
      .labels = {.show_window = "显示窗口",
                 .open_settings = "设置",
                 .quit = "退出",
                 .tooltip = "Tessarin 快捷启动"},
  };
  auto tray = make_tray(interp, tray_actions);
  ASSERT_TRUE(tray);
  const HWND window = tray_window();
  ASSERT_NE(window, nullptr);
  // The first icon is added from a thread of its own: it comes a moment later.
  ASSERT_TRUE(run_until(interp, [&] { return icon_stands(window); }));

  // Explorer restarted: its new taskbar knows no icon until the program adds it again.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &data));
  ASSERT_FALSE(icon_stands(window));
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_TRUE(icon_stands(window));

  // A click toggles, and so does a double click, once; nothing runs before the event loop does.
  const auto click = [&](UINT mouse_message) {
    SendMessageW(window, kTrayCallbackMessage, kTrayIconId, mouse_message);
  };
  click(WM_LBUTTONDOWN);
  click(WM_LBUTTONUP);
  EXPECT_TRUE(actions.empty());
  ASSERT_TRUE(run_until(interp, [&] { return actions.size() == 1; }));
  for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) {
    click(message);
  }
  ASSERT_TRUE(run_until(interp, [&] { return actions.size() >= 2; }));
  interp.eval_fixed("update");
  EXPECT_EQ(actions, (std::vector<std::string>{"toggle", "toggle"}));

  tray.reset();
  EXPECT_FALSE(icon_stands(window));
}

// A tray let go of while its first icon is still on the way leaves no icon behind. (Each delete
// takes about two seconds under the tests' Wine, so the rounds are few.)
TEST(Tray, ATrayGoneAtOnceLeavesNoIcon) {
  tk::Interp interp;
  for (int round = 0; round < 2; ++round) {
    auto tray = make_tray(interp, TrayActions{.labels = {.tooltip = "Tessarin 快捷启动"}});
    const HWND window = tray_window();
    ASSERT_NE(window, nullptr);
    tray.reset();
    EXPECT_FALSE(icon_stands(window)) << "round " << round;
  }
}

}  // namespace
}  // namespace tessarin::platform
