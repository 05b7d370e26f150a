// The texts of adding, editing, removing, opening and dropping items.
#pragma once

#include <cstddef>
#include <string>

namespace tessarin::texts {

// Adding and editing items.
inline constexpr const char* kItemNameTitle = "项目名称";
inline constexpr const char* kItemNamePrompt = "请输入显示名称：";
inline constexpr const char* kChooseFileTitle = "选择快捷方式或程序";
inline constexpr const char* kReselectFileTitle = "重新选择快捷方式或程序";
inline constexpr const char* kFilterSupported = "支持的项目";
inline constexpr const char* kFilterShortcut = "快捷方式";
inline constexpr const char* kFilterProgram = "程序";
inline constexpr const char* kFilterBatch = "批处理";
inline constexpr const char* kFilterInternetShortcut = "网址快捷方式";
inline constexpr const char* kFilterDesktopProgram = "桌面程序";
inline constexpr const char* kFilterAllFiles = "所有文件";
inline constexpr const char* kAddUrlTitle = "添加网址";
inline constexpr const char* kAddUrlPrompt = "请输入网址（以 http:// 或 https:// 开头）：";
inline constexpr const char* kItemExists = "该项目已存在。";
inline constexpr const char* kUrlExists = "该网址已存在。";
inline constexpr const char* kEditNameTitle = "编辑名称";
inline constexpr const char* kEditNamePrompt = "请输入名称：";
inline constexpr const char* kEditUrlTitle = "编辑网址";
inline constexpr const char* kEditUrlPrompt = "请输入网址：";
inline constexpr const char* kEmptyUrl = "网址不能为空。";
// A typed web address that cannot be stored: it names another scheme or holds a blank.
inline std::string refused_url_message(const std::string& typed) {
  return "无法使用这个网址：\n" + typed +
         "\n\n只接受以 http:// 或 https:// 开头的网址，或不写协议的网址（如 www.example.com，会自动"
         "补上 https://）；网址中不能有空格。";
}
inline constexpr const char* kEditPathTitle = "编辑路径";
inline constexpr const char* kEditPathQuestion =
    "是否重新选择文件/快捷方式路径？\n\n是：重新选择\n否：保留原路径，仅修改名称\n取消：放弃编辑";
inline constexpr const char* kEditMakesDuplicate = "修改后会与现有项目重复。";
// A path chosen in the file dialog (or typed into its name box) that names no file.
inline constexpr const char* kChosenFileMissingTitle = "文件不存在";
inline std::string chosen_file_missing_message(const std::string& path) {
  return "所选的文件不存在：\n" + path + "\n\n项目列表没有改变。";
}
// Tk's own file dialog, when the name typed into it names no file (%1$s: the path).
inline constexpr const char* kTkFileDoesNotExist = "文件“%1$s”不存在。";
// The title of the summary after several files were chosen at once in the add dialog.
inline constexpr const char* kAddDoneTitle = "添加完成";
// The advice an empty list shows, with the key that summons the window where there is one.
inline std::string empty_list_hint(const std::string& summon_key) {
  std::string text =
      "列表还是空的。\n\n把快捷方式、程序或网址快捷方式拖到这里，\n"
      "或点击下方的“添加已安装的程序…”、“添加快捷方式/程序”或“添加网址”，\n"
      "也可以在这里单击右键。";
  if (!summon_key.empty()) text += "\n\n随时呼出本窗口：" + summon_key;
  return text;
}
// The dialog of the programs installed for this user.
inline constexpr const char* kAddFileEntry = "添加快捷方式/程序…";
inline constexpr const char* kAddUrlEntry = "添加网址…";
inline constexpr const char* kAddInstalledEntry = "添加已安装的程序…";
inline constexpr const char* kAddInstalledTitle = "添加已安装的程序";
inline constexpr const char* kNoInstalledPrograms = "没有找到已安装的程序。";
inline constexpr const char* kProgramsFindCaption = "查找（可输入拼音或首字母）：";
inline constexpr const char* kProgramsInList = "（已在列表中）";
inline constexpr const char* kProgramsHint = "单击选择或取消选择，可同时选择多个程序。";
inline constexpr const char* kProgramsAdd = "添加";
inline constexpr const char* kProgramsNoMatch = "没有匹配的程序。";
inline std::string programs_chosen(std::size_t chosen) {
  return "已选择 " + std::to_string(chosen) + " 个程序";
}

inline std::string confirm_remove_question(const std::string& name) {
  return "确定要移除这个项目吗？\n\n" + name;
}

inline std::string missing_target_question(const std::string& target) {
  return "未找到该项目：\n" + target + "\n\n是否现在将它从列表中移除？";
}

inline std::string open_failed_message(const std::string& target, const std::string& reason) {
  return "打开失败：\n" + target + "\n\n原因：" + reason;
}

// A desktop entry from outside the menus' folders that the user has not allowed to run.
inline constexpr const char* kUntrustedTitle = "未运行";
inline std::string untrusted_entry_message(const std::string& target, const std::string& name,
                                           const std::string& command) {
  return "没有运行这个桌面启动文件：\n" + target + "\n\n它自称“" + name + "”，打开它会执行：\n" +
         command +
         "\n\n它不在应用程序菜单的文件夹中，也没有被允许运行。如果信任它，请在文件管理器中允许它运"
         "行"
         "（设为可执行，GNOME 中为“允许启动”）后再打开。";
}

inline constexpr const char* kDropDoneTitle = "拖入完成";

// The summary of one drop: each count above zero, in order, joined by a full-width comma;
// empty when nothing was counted.
inline std::string drop_summary(int added, int duplicate, int unsupported) {
  std::string summary;
  auto part = [&summary](int count, const char* before, const char* after) {
    if (count <= 0) return;
    if (!summary.empty()) summary += "，";
    summary += before + std::to_string(count) + after;
  };
  part(added, "已添加 ", " 个项目");
  part(duplicate, "跳过重复 ", " 个");
  part(unsupported, "忽略不支持/不存在 ", " 个");
  return summary;
}

}  // namespace tessarin::texts
