#pragma once
// The texts of one window per folder: why a start could not claim its folder, and how a desktop's
// own shortcut summons the window by starting the program again.

#include <string>

namespace tessarin::texts {

// 设置's advice where the desktop lets no program take a key: a shortcut of the desktop that runs
// command (the start of this very list) asks the running window to come forward.
inline std::string desktop_shortcut_advice(const std::string& command) {
  return "当前桌面（Wayland）不允许程序注册全局快捷键。\n请在桌面的“键盘设置 → 自定义快捷键”中添加"
         "一个快捷键，命令填写：\n" +
         (command.empty() ? std::string("tessarin --user-data") : command) +
         "\n再次启动 Tessarin 时，它会请求桌面把已打开的这个窗口调到前面。";
}

}  // namespace tessarin::texts
