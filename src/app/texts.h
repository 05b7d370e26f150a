#pragma once

#include <cstddef>
#include <string>

#include "platform/base/status.h"
#include "storage/json.h"

// The program's own texts, shown to the user exactly as they stand.
namespace tessarin::texts {

// A failure's reason in the program's words: by its kind where the program names it, else the
// words that came with it (the system's, in its own language, or the platform code's own).
inline std::string reason_text(platform::Problem problem, const std::string& words,
                               const std::string& subject = {},
                               platform::Problem cause = platform::Problem::other) {
  using platform::Problem;
  switch (problem) {
    case Problem::not_found:
      return "找不到该文件或文件夹";
    case Problem::access_denied:
      return "没有权限（拒绝访问）";
    case Problem::no_space:
      return "磁盘空间不足";
    case Problem::read_only:
      return "该位置是只读的，不能写入";
    case Problem::exists:
      return "已存在同名的文件";
    case Problem::busy:
      return "文件正被其他程序使用";
    case Problem::name_too_long:
      return "文件名或路径太长";
    case Problem::not_a_folder:
      return "路径中有一部分不是文件夹";
    case Problem::is_a_folder:
      return "这是一个文件夹，不是文件";
    case Problem::too_many_links:
      return "符号链接的层数太多（可能指向自身）";
    case Problem::io_error:
      return "读写磁盘时出错";
    case Problem::out_of_memory:
      return "内存不足";
    case Problem::not_a_program:
      return "不是可以运行的程序";
    case Problem::key_taken:
      return "该快捷键已被其他程序占用";
    case Problem::key_not_on_keyboard:
      return "这个键盘上没有键“" + subject + "”";
    case Problem::no_home_folder:
      return "找不到用户的主文件夹或数据文件夹（环境变量 HOME 没有设置为绝对路径）";
    case Problem::own_path_unknown:
      return "无法确定本程序所在的位置";
    case Problem::own_path_unfit:
      return "本程序的路径无法写入启动项";
    case Problem::list_folder_unfit:
      return "列表所在文件夹的路径无法写入启动项";
    case Problem::program_folder_unusable:
      return "无法进入程序所在的文件夹（" + reason_text(cause, words) + "）";
    case Problem::interpreter_missing:
      return "找不到程序的解释器（文件第一行 #! 所写的程序或加载器不存在）";
    case Problem::link_without_address:
      return "桌面文件的链接中没有网址";
    case Problem::not_an_application:
      return "桌面文件描述的不是可以启动的应用程序";
    case Problem::shortcut_without_address:
      return "网址快捷方式“" + subject +
             "”中没有可用的网址（需要 [InternetShortcut] 节中的 URL= 行）";
    case Problem::no_administrator_run:
      return "此系统不支持以管理员身份运行";
    case Problem::gio_missing:
      return "无法加载 GIO 库（" + subject + "）";
    case Problem::gio_incomplete:
      return "GIO 库不完整（" + subject + "）";
    case Problem::other:
      break;
  }
  return words.empty() ? "未知错误" : words;
}
inline std::string reason_text(const platform::Status& status) {
  return reason_text(status.problem, status.reason, status.subject, status.cause);
}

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

// The buttons under the list, and the list's pop-up menu.
inline constexpr const char* kAddFileButton = "添加快捷方式/程序";
inline constexpr const char* kAddUrlButton = "添加网址";
inline constexpr const char* kEditButton = "编辑选中项";
inline constexpr const char* kRemoveButton = "移除选中项";
inline constexpr const char* kLaunchAllButton = "一键启动所有项目";
inline constexpr const char* kOpenButton = "打开选中项";
inline constexpr const char* kMoveUpButton = "上移";
inline constexpr const char* kMoveDownButton = "下移";
inline constexpr const char* kMenuOpen = "打开";
inline constexpr const char* kMenuEdit = "编辑";
inline constexpr const char* kMenuRemove = "移除";
inline constexpr const char* kMenuShowInFolder = "打开所在文件夹";
inline constexpr const char* kMenuCopyPath = "复制路径";
inline constexpr const char* kMenuRunAsAdministrator = "以管理员身份运行";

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

// A start gave names to items whose name was empty; the file as it was is kept.
inline std::string names_filled_message(const std::string& file, const std::string& kept) {
  return "项目文件 " + file +
         " 中有名称为空的项目，已按其路径或网址补上名称，并写回文件。原文件已原样保留为：\n" + kept;
}
inline std::string lossy_file_kept_message(const std::string& file, const std::string& kept) {
  return "项目文件 " + file + " 中有无法使用的内容，整理后不再保留。原文件已原样保留为：\n" + kept;
}

// The item file was changed by another writer (a hand edit, a sync client, another computer).
inline constexpr const char* kListChangedElsewhere =
    "项目列表已在别处被修改，现已重新读取并显示文件中的列表。\n\n刚才的操作没有执行，如仍需要请再做"
    "一次。";
// Why an item file holds no list when its bytes could be read: what is wrong, and where.
inline constexpr const char* kNotAnItemList = "内容不是有效的项目列表";
inline std::string not_an_item_list_reason(const JsonFault& fault) {
  constexpr const char* kExpected = "项目列表应以 [ 开头、以 ] 结尾，各项之间以英文逗号分隔";
  const std::string line = "第 " + std::to_string(fault.line) + " 行";
  switch (fault.kind) {
    case JsonFault::Kind::not_utf8:
      return std::string(kNotAnItemList) + "：文件不是 UTF-8 编码的文本（请以 UTF-8 编码保存）";
    case JsonFault::Kind::empty:
      return std::string(kNotAnItemList) + "：文件是空的（" + kExpected + "）";
    case JsonFault::Kind::syntax:
      return std::string(kNotAnItemList) + "：" + (fault.line > 0 ? line : "") +
             "不符合 JSON 格式（" + kExpected + "）";
    case JsonFault::Kind::wrong_kind:
      return std::string(kNotAnItemList) + "：" + line + "开始的内容不是列表（" + kExpected + "）";
    case JsonFault::Kind::none:
      break;
  }
  return kNotAnItemList;
}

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

// The command line: --help's text, and a wrong argument.
inline constexpr const char* kUsage =
    "用法：tessarin [--user-data | --folder 文件夹]\n"
    "保存一个有顺序的列表（程序、快捷方式、文件和网址），并从中打开它们。\n"
    "\n"
    "  --user-data       列表（shortcuts.json）和设置（launcher_settings.json）保存在每个用户的\n"
    "                    数据文件夹中，没有时自动创建：Linux 上为 $XDG_DATA_HOME/tessarin，默认\n"
    "                    ~/.local/share/tessarin；Windows 上为 %LOCALAPPDATA%\\Tessarin。\n"
    "                    不加此参数时，它们保存在当前文件夹中。\n"
    "  --folder 文件夹   保存在这个已有的文件夹中（开机时自动启动使用它）\n"
    "  -h, --help        显示此帮助并退出\n"
    "  --version         显示版本并退出\n";
inline constexpr const char* kFolderArgumentMissing = "--folder 后面需要一个文件夹";
inline constexpr const char* kListPlaceGivenTwice = "--user-data 和 --folder 只能给出其中一个，且只能一次";
inline constexpr const char* kTryHelp = "运行 tessarin --help 查看用法。";
inline std::string unknown_argument(const std::string& argument) {
  return "无法识别的参数“" + argument + "”";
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

// A reason about a folder: the folder's full path first, when known.
inline std::string folder_reason(const std::string& folder, const std::string& reason) {
  return folder.empty() ? reason : folder + "\n" + reason;
}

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
