// The window on Windows as the tests see it: the file dialogs offer the common extensions only; a
// pop-up menu and a message box are the system's own, shown in a loop of their own until they
// close.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/wide_text_windows.h"
#include "support/system_ui.h"

namespace tessarin::testing {

const Filters kAddFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url"},
    {"快捷方式", "*.lnk"},
    {"程序", "*.exe"},
    {"批处理", "*.bat *.cmd"},
    {"网址快捷方式", "*.url"},
    {"所有文件", "*.*"},
};
const Filters kReselectFilters = {
    {"支持的项目", "*.lnk *.exe *.bat *.cmd *.url"},
    {"所有文件", "*.*"},
};

// The keypad's Enter is the Return key with the extended-key flag: event generate has no key code
// for it on Windows, so its key-down and key-up messages are posted as the keyboard sends them.
void add_press_key_command(tk::Interp& interp) {
  interp.create_command(
      "::tessarin_test::post_keypad_enter", [&interp](const std::vector<std::string>& args) {
        const std::string id = interp.call({"winfo", "id", args.at(0)}).str();
        const auto window = reinterpret_cast<HWND>(std::strtoull(id.c_str(), nullptr, 0));
        constexpr LPARAM kDown = 1 | (0x1C << 16) | (1 << 24);
        constexpr LPARAM kUp = kDown | (1 << 30) | (1u << 31);
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, kDown);
        PostMessageW(window, WM_KEYUP, VK_RETURN, kUp);
        return std::string();
      });
  interp.eval_fixed(R"(
    proc ::tessarin_test::press_key {widget key} {
      if {$key eq "<KP_Enter>"} {
        ::tessarin_test::post_keypad_enter $widget
      } else {
        event generate $widget $key
      }
    }
  )");
}

// While the menu's loop runs, Tk still runs its timers: one of them looks whether this thread is
// in a menu's loop (Wine reports a pop-up menu's loop as that) and ends it. A gesture that shows no
// menu returns before the timer.
bool shows_menu(tk::Interp& interp, const std::string& /*menu*/,
                const std::function<void()>& gesture) {
  bool shown = false;
  interp.create_command("::tessarin_test::close_menu", [&shown](const std::vector<std::string>&) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE)) {
      shown = true;
      EndMenu();
    }
    return std::string();
  });
  const tk::Obj timer = interp.call({"after", 300, "::tessarin_test::close_menu"});
  gesture();
  interp.call({"after", "cancel", timer});
  return shown;
}

namespace {

// A button's label without its access key: "是(&Y)" and "&Yes" read "是" and "Yes".
std::string label_of(std::wstring text) {
  const std::size_t open = text.rfind(L"(&");
  if (open != std::wstring::npos && text.size() == open + 4 && text.back() == L')') {
    text.resize(open);
  }
  std::erase(text, L'&');
  return platform::to_utf8(text);
}

BOOL CALLBACK find_message_box(HWND window, LPARAM data) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
  }
  return TRUE;
}

// The box's buttons from left to right.
std::vector<HWND> buttons_of(HWND box) {
  std::vector<HWND> buttons;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM data) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(child, name, 16);
        if (_wcsicmp(name, L"Button") == 0 && IsWindowVisible(child)) {
          reinterpret_cast<std::vector<HWND>*>(data)->push_back(child);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&buttons));
  std::sort(buttons.begin(), buttons.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.left < rb.left;
  });
  return buttons;
}

}  // namespace

// MessageBoxW runs its own loop on this thread, in which Tk still runs its timers: one of them
// looks for the box among this thread's windows, reads it and clicks its last button.
std::optional<ShownBox> watch_message_box(tk::Interp& interp, const std::function<void()>& show) {
  std::optional<ShownBox> shown;
  int tries = 250;
  interp.create_command("::tessarin_test::read_box", [&](const std::vector<std::string>&) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), find_message_box, reinterpret_cast<LPARAM>(&box));
    const std::vector<HWND> buttons = box ? buttons_of(box) : std::vector<HWND>();
    if (buttons.empty()) {
      if (--tries > 0) interp.call({"after", 20, "::tessarin_test::read_box"});
      return std::string();
    }
    ShownBox seen;
    for (HWND button : buttons) {
      const int length = GetWindowTextLengthW(button);
      std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
      text.resize(static_cast<std::size_t>(GetWindowTextW(button, text.data(), length + 1)));
      seen.buttons.push_back(label_of(text));
    }
    RECT place;
    GetWindowRect(box, &place);
    seen.width = place.right - place.left;
    shown = seen;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(buttons.back()), BN_CLICKED),
                 reinterpret_cast<LPARAM>(buttons.back()));
    return std::string();
  });
  const tk::Obj timer = interp.call({"after", 20, "::tessarin_test::read_box"});
  show();
  interp.call({"after", "cancel", timer});
  interp.call({"after", "cancel", "::tessarin_test::read_box"});
  return shown;
}

std::vector<std::uint32_t> screen_colours(tk::Interp&, int x, int y, int width) {
  std::vector<std::uint32_t> colours;
  HDC screen = GetDC(nullptr);
  for (int at = 0; at < width; ++at) {
    const COLORREF colour = GetPixel(screen, x + at, y);
    colours.push_back(static_cast<std::uint32_t>(GetRValue(colour)) << 16 |
                      static_cast<std::uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour));
  }
  ReleaseDC(nullptr, screen);
  return colours;
}

}  // namespace tessarin::testing
