// The texts of the hotkey, the tray, the settings dialog and the prompts' common buttons.
#pragma once

#include <string>

namespace tessarin::texts {

// The hotkey, the tray and the settings dialog.
inline constexpr const char* kTrayTooltip = "Tessarin 快捷启动";
inline constexpr const char* kTrayShowWindow = "显示窗口";
inline constexpr const char* kTraySettings = "设置";
inline constexpr const char* kTrayQuit = "退出";
inline constexpr const char* kSettingsTitle = "设置";
inline constexpr const char* kSettingsMenuEntry = "设置…";
inline constexpr const char* kHotkeyFrame = "全局快捷键";
inline constexpr const char* kHotkeyNone = "无";
inline constexpr const char* kHotkeyRecord = "录制…";
inline constexpr const char* kHotkeyClear = "不使用";
inline constexpr const char* kHotkeyRecording = "请按下新的快捷键…";
inline constexpr const char* kHotkeyRestoreDefault = "恢复默认";
// After the hotkey in the field when another program holds it.
inline constexpr const char* kHotkeyUnavailableMark = "（不可用）";
inline constexpr const char* kHotkeyUnavailableNote =
    "这个快捷键已被其他程序占用，目前没有生效。请录制其他快捷键，或先关闭占用它的程序。";
// A recorded chord that the system or the input method uses to switch the input method.
inline std::string hotkey_switches_input_method(const std::string& chord) {
  return chord + " 用于切换输入法，不能用作全局快捷键，请按其他组合（如 Ctrl+Alt+Space）。";
}
inline constexpr const char* kHotkeyHint =
    "点击“录制…”后按下组合键（需含 Ctrl、Alt 或 Win 键），Esc 取消录制。";
// What the hotkey does, where the desktop shows it (its own shortcut settings or dialog).
inline constexpr const char* kHotkeyPurpose = "显示 Tessarin 窗口";
inline constexpr const char* kHideAfterOpen = "打开项目后隐藏窗口";
inline constexpr const char* kStartAtLogin = "开机时自动启动";
inline constexpr const char* kCloseToTray = "关闭窗口时最小化到托盘";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kCancel = "取消";
inline constexpr const char* kYes = "是";
inline constexpr const char* kNo = "否";

// The edit menu of a text prompt's entry.
inline constexpr const char* kUndo = "撤销";
inline constexpr const char* kCut = "剪切";
inline constexpr const char* kCopy = "复制";
inline constexpr const char* kPaste = "粘贴";
inline constexpr const char* kSelectAll = "全选";
inline std::string hotkey_taken_message(const std::string& chord, const std::string& reason) {
  return "无法注册全局快捷键 " + chord +
         "，它可能已被其他程序占用。\n请在“设置”（列表右键菜单或 "
         "Ctrl+,）中选择其他快捷键。\n\n原因：" +
         reason;
}
inline std::string options_save_failed_message(const std::string& file, const std::string& reason) {
  return "无法保存设置：\n" + file + "\n\n原因：" + reason;
}
inline std::string autostart_failed_message(const std::string& reason) {
  return "无法更改开机自动启动：\n" + reason;
}
inline std::string autostart_program_gone_message(const std::string& program) {
  return "无法设置开机自动启动：正在运行的程序文件已被删除、替换或移动：\n" + program +
         "\n\n开机时无法启动它。请从程序现在所在的位置重新启动 Tessarin，然后再设置。";
}
inline std::string autostart_unstartable_message(const std::string& program,
                                                 const std::string& character) {
  return "无法设置开机自动启动：程序的路径中含有字符“" + character +
         "”，开机时无法按这个路径启动程序：\n" + program +
         "\n\n请把 Tessarin 放到路径中没有这个字符的文件夹中，然后再设置。";
}

// 设置: how typing finds Chinese names.
inline constexpr const char* kFindFrame = "打字查找";
inline constexpr const char* kFuzzyPinyin = "模糊拼音";
inline constexpr const char* kFuzzyPinyinHint =
    "不区分 z/zh、c/ch、s/sh、n/l、an/ang、en/eng、in/ing";
inline constexpr const char* kDoublePinyin = "双拼：";
inline constexpr const char* kDoublePinyinOff = "不使用";
inline constexpr const char* kDoublePinyinXiaohe = "小鹤";
inline constexpr const char* kDoublePinyinZiranma = "自然码";
inline constexpr const char* kDoublePinyinMicrosoft = "微软双拼";

}  // namespace tessarin::texts
