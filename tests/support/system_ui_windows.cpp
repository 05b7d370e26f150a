// The window on Windows as the tests see it: the file dialogs offer the common extensions only; a
// pop-up menu is the system's own, shown in a loop of its own until it closes.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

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

}  // namespace tessarin::testing
