#pragma once

#include <cstddef>
#include <string>

// The program's own texts, shown to the user exactly as they stand.
namespace tessarin::texts {

inline constexpr const char* kTopTip =
    "双击打开｜Enter打开｜Ctrl+单击快速打开｜取消勾选“单击启动”后可安心编辑/拖拽排序";
inline constexpr const char* kSingleClickCheck = "单击启动（默认开启）";
inline constexpr const char* kStatusSingleClick =
    "当前模式：单击启动（可双击、Enter、Ctrl+单击快速打开）";
inline constexpr const char* kStatusEditMode =
    "当前模式：编辑/排序模式（可拖拽排序，单击只选中不启动）";
// The status text while a find by typing is in force.
inline std::string find_status(const std::string& typed, bool matched) {
  return "查找：" + typed + (matched ? "" : "（无匹配）");
}
inline constexpr const char* kListFrameTitle = "项目列表";
// The list frame's title while the list on screen is not what the item file holds.
inline constexpr const char* kListFrameTitleUnsaved = "项目列表（未保存）";
inline constexpr const char* kDropHint = "支持将快捷方式/程序/网址快捷方式直接拖入列表区";
inline constexpr const char* kDropHintUnavailable =
    "支持拖入列表区（当前环境未启用拖拽库，仍可用“添加”按钮）";
inline constexpr const char* kDetailTitle = "选中项信息";
inline constexpr const char* kNameCaption = "名称：";
inline constexpr const char* kTypeCaption = "类型：";
inline constexpr const char* kPathCaption = "路径：";
inline constexpr const char* kNothingSelectedName = "未选中项目";
inline constexpr const char* kNothingSelectedValue = "-";
inline constexpr const char* kButtonFrameTitle = "功能操作";

inline constexpr const char* kNoticeTitle = "提示";
inline constexpr const char* kSelectFirst = "请先选中一个项目。";
inline constexpr const char* kNothingToLaunch = "当前没有可启动的项目。";
inline constexpr const char* kMissingTitle = "项目不存在";
inline constexpr const char* kErrorTitle = "错误";
inline constexpr const char* kSaveFailedTitle = "保存失败";
inline constexpr const char* kConfirmRemoveTitle = "确认移除";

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

inline std::string save_failed_message(const std::string& file, const std::string& reason) {
  return "无法保存项目列表：\n" + file + "\n\n原因：" + reason;
}

// The list's place holds a symbolic link to a file that another user could have chosen.
inline std::string link_refused_message(const std::string& link, const std::string& target) {
  return "无法保存项目列表：\n" + link + "\n是一个符号链接，指向：\n" + target +
         "\n\n该位置所在的文件夹不属于你或对其他用户开放，为安全起见没有写入。列表未保存。";
}

// The sizes above which the item file, and the settings and options files, are not read.
inline constexpr const char* kItemFileLimitText = "16 MB";
inline constexpr const char* kSmallFileLimitText = "1 MB";
// A file larger than the program reads: left as it is, never replaced.
inline std::string too_large_file_message(const std::string& file, const std::string& limit) {
  return "文件 " + file + " 大于 " + limit + "，没有读取，也不会被覆盖。";
}
inline constexpr const char* kItemFileTooLarge =
    "\n\n窗口中的列表未保存；文件变小或被移走后，列表会重新保存。";
inline constexpr const char* kSettingsFileTooLarge = "\n\n本次使用默认设置。";
inline constexpr const char* kOptionsFileTooLarge = "\n\n新的设置仅在本次运行中有效。";
// Why the item file could not be read when it is larger than the program reads.
inline std::string too_large_reason(const std::string& limit) {
  return "文件大于 " + limit;
}

// The file that had to be kept first is elsewhere or another user's: no copy of it was made.
inline std::string not_kept_message(const std::string& file, const std::string& target) {
  return "无法保存项目列表：\n" + file + "\n\n写入前需要原样保留的文件：\n" + target +
         "\n不在项目列表的文件夹中或不属于你，没有另存副本，因此也没有覆盖。列表未保存。";
}

inline std::string unusable_file_kept_message(const std::string& file, const std::string& kept) {
  return "原项目文件 " + file + " 无法读取，已原样保留为：\n" + kept +
         "\n\n现在将写入新的项目列表。";
}

inline std::string lossy_file_kept_message(const std::string& file, const std::string& kept) {
  return "项目文件 " + file + " 中有无法使用的内容，整理后不再保留。原文件已原样保留为：\n" + kept;
}

// The item file was changed by another writer (a hand edit, a sync client, another computer).
inline constexpr const char* kListChangedElsewhere =
    "项目列表已在别处被修改，现已重新读取并显示文件中的列表。\n\n刚才的操作没有执行，如仍需要请再做"
    "一次。";
// Why an item file holds no list when its bytes could be read.
inline constexpr const char* kNotAnItemList = "内容不是有效的项目列表";

inline std::string unreadable_outside_message(const std::string& file, const std::string& reason,
                                              bool action_refused) {
  return "项目文件 " + file + " 已在别处被修改，但现在无法读取。\n原因：" + reason +
         "\n\n窗口仍显示上次读取的列表（未保存），该文件不会被覆盖；文件再次改动时会重新读取。"
         "如果在此修改列表，原文件会先原样另存一份。" +
         (action_refused ? "\n\n刚才的操作没有执行。" : "");
}

// The item file exists at start-up but holds no list that can be read.
inline std::string unreadable_at_start_message(const std::string& file, const std::string& reason) {
  return "无法读取项目文件：\n" + file + "\n原因：" + reason +
         "\n\n窗口显示空列表（未保存），该文件不会被覆盖；文件改动时会重新读取。"
         "如果在此修改列表，原文件会先原样另存一份。";
}

// The window is closed while the list shows as not saved.
inline constexpr const char* kCloseUnsavedTitle = "列表未保存";
inline std::string close_with_failed_save_question(const std::string& file,
                                                   const std::string& reason) {
  return "项目列表的修改还没有保存到：\n" + file + "\n原因：" + reason +
         "\n\n现在关闭，这些修改就会丢失。\n\n是：重试保存\n否：仍然关闭（不保存）\n取消：返回窗口";
}
inline std::string close_with_unreadable_file_question(const std::string& file,
                                                       const std::string& reason) {
  return "项目文件无法读取：\n" + file + "\n原因：" + reason +
         "\n\n窗口中的列表与文件不同（未保存），关闭时不会写入该文件。\n\n是：重新读取文件\n"
         "否：仍然关闭\n取消：返回窗口";
}

// A start that ends without a window.
inline constexpr const char* kStartFailedTitle = "启动失败";
inline constexpr const char* kRunningCopyNoAnswer =
    "此文件夹中已在运行的 Tessarin 没有响应，本次没有启动。\n请切换到已打开的 Tessarin "
    "窗口，或稍后再试。";
// The one-window claim cannot be made safely (its folder is another user's, or a copy with other
// rights runs in the folder): the reason says which.
inline constexpr const char* kClaimRefused =
    "无法安全地确认此文件夹中是否已有 Tessarin 在运行，本次没有启动。";
inline constexpr const char* kDataFolderUnusable = "无法使用数据文件夹，Tessarin 没有启动。";
inline constexpr const char* kWorkingFolderUnusable = "无法使用当前文件夹，Tessarin 没有启动。";
inline constexpr const char* kScriptLibrariesMissing =
    "程序旁缺少 lib 文件夹（脚本库），Tessarin 无法启动。\n请将压缩包完整解压（连同 lib "
    "文件夹）后再运行。";
inline constexpr const char* kGuiCannotStart = "无法启动图形界面，Tessarin 没有启动。";
inline constexpr const char* kStartError = "Tessarin 启动时出错。";

inline std::string start_failed_message(const std::string& what, const std::string& reason) {
  return what + "\n\n原因：" + reason;
}

// A start that runs although it could not make sure that it is the only window on this folder.
inline std::string unguarded_start_message(const std::string& reason) {
  return "无法确认此文件夹中只有这一个 Tessarin 窗口（单窗口检查不可用），本窗口照常运行。\n"
         "若在此文件夹中再次启动 Tessarin，可能会出现第二个窗口。\n\n原因：" +
         reason;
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

// The hotkey, the tray and the settings dialog.
inline constexpr const char* kTrayTooltip = "Tessarin 快捷启动";
inline constexpr const char* kSettingsTitle = "设置";
inline constexpr const char* kSettingsMenuEntry = "设置…";
inline constexpr const char* kHotkeyFrame = "全局快捷键";
inline constexpr const char* kHotkeyNone = "无";
inline constexpr const char* kHotkeyRecord = "录制…";
inline constexpr const char* kHotkeyClear = "不使用";
inline constexpr const char* kHotkeyRecording = "请按下新的快捷键…";
inline constexpr const char* kHotkeyHint =
    "点击“录制…”后按下组合键（需含 Ctrl、Alt 或 Win 键），Esc 取消录制。";
inline constexpr const char* kHotkeyWaylandAdvice =
    "当前桌面（Wayland）不允许程序注册全局快捷键。\n请在桌面的“键盘设置 → 自定义快捷键”中添加一个"
    "快捷键，命令填写 tessarin：再次启动 Tessarin 会把已打开的窗口调到前面。";
inline constexpr const char* kHideAfterOpen = "打开项目后隐藏窗口";
inline constexpr const char* kStartAtLogin = "开机时自动启动";
inline constexpr const char* kCloseToTray = "关闭窗口时最小化到托盘";
inline constexpr const char* kOk = "确定";
inline constexpr const char* kCancel = "取消";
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

}  // namespace tessarin::texts
