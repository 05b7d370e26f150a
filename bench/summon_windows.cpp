// The summon under Wine, measured from another Windows program of the same desktop: sends the
// hotkey Ctrl+Alt+Space as keyboard input (SendInput, as a key press reaches the system) and
// takes the time until Tessarin's main window is visible, in the foreground with the keyboard
// focus inside it, and has answered a message sent through its queue (it got back to its event
// loop). Before each round the window is sent back with the hotkey and waited for to go. Prints
// "summon_ms<TAB>program<TAB>value" lines; knows nothing of the program's code.
//   bench_summon_windows COUNT
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

double now_ms() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

[[noreturn]] void die(const char* message) {
  std::fprintf(stderr, "bench_summon_windows: %s\n", message);
  std::exit(1);
}

// Tessarin's main window: the top-level window whose title starts with "Tessarin ".
HWND find_main_window() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        wchar_t title[64] = {};
        GetWindowTextW(window, title, 64);
        if (wcsncmp(title, L"Tessarin ", 9) != 0) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void press_hotkey() {
  const WORD keys[] = {VK_CONTROL, VK_MENU, VK_SPACE};
  INPUT inputs[6] = {};
  for (int i = 0; i < 3; ++i) {
    inputs[i].type = INPUT_KEYBOARD;
    inputs[i].ki.wVk = keys[i];
    inputs[5 - i].type = INPUT_KEYBOARD;
    inputs[5 - i].ki.wVk = keys[i];
    inputs[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  if (SendInput(6, inputs, sizeof(INPUT)) != 6) die("SendInput failed");
}

// Visible, in the foreground, and the keyboard focus of its thread inside it.
bool in_front(HWND window) {
  if (!IsWindowVisible(window) || GetForegroundWindow() != window) return false;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  return GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
         (info.hwndFocus == window || IsChild(window, info.hwndFocus));
}

// Polls cond every 0.1 ms for up to ten seconds.
template <typename Cond>
bool wait_for(Cond cond) {
  const double deadline = now_ms() + 10000;
  while (now_ms() < deadline) {
    if (cond()) return true;
    Sleep(0);
  }
  return cond();
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 0;
  if (count <= 0) die("usage: bench_summon_windows COUNT");
  HWND window = nullptr;
  if (!wait_for([&] { return (window = find_main_window()) != nullptr; })) {
    die("no window of Tessarin's");
  }
  for (int round = 0; round < count; ++round) {
    if (IsWindowVisible(window)) {
      press_hotkey();
      if (!wait_for([&] { return !IsWindowVisible(window); }))
        die("the hotkey did not send it back");
    }
    const double pressed = now_ms();
    press_hotkey();
    if (!wait_for([&] { return in_front(window); })) die("the hotkey did not summon it");
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer)) {
      die("the window did not answer");
    }
    std::printf("summon_ms\tprogram\t%.3f\n", now_ms() - pressed);
    std::fflush(stdout);
  }
  return 0;
}
