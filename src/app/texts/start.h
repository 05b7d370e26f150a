// The texts of the command line and of a start that ends without a window.
#pragma once

#include <string>

namespace tessarin::texts {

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
inline constexpr const char* kListPlaceGivenTwice =
    "--user-data 和 --folder 只能给出其中一个，且只能一次";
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

}  // namespace tessarin::texts
