#pragma once
// The texts of one window per folder: why a start could not claim its folder, and how a desktop's
// own shortcut summons the window by starting the program again.

#include <string>

#include "app/texts.h"
#include "platform/base/status.h"
#include "platform/claim/folder_claim.h"

namespace tessarin::texts {

// Why a start could not claim its folder, in the program's words; the system's part by its kind
// where the program names it, else in the system's words.
inline std::string claim_reason_text(const platform::ClaimResult& result) {
  using platform::ClaimProblem;
  const std::string system =
      result.error ? reason_text(platform::problem_of(result.error), result.error.message()) : "";
  const std::string& subject = result.subject;
  switch (result.problem) {
    case ClaimProblem::folder_unresolved:
      return "无法读取当前文件夹：" + subject + "（" + system + "）";
    case ClaimProblem::no_answer:
      return "此文件夹中已在运行的 Tessarin 没有及时响应";
    case ClaimProblem::other_folder:
      return "占用此文件夹单窗口标记的 Tessarin 在另一个文件夹中运行";
    case ClaimProblem::other_user:
      return "另一个用户的程序占用了此文件夹的单窗口标记：" + subject;
    case ClaimProblem::other_rights:
      return "此文件夹中已有一个以其他权限（以管理员身份或以其他用户身份）运行的 "
             "Tessarin：请关闭它，或以同样的方式启动本程序" +
             (system.empty() ? "" : "（" + system + "）");
    case ClaimProblem::place_of_other_user:
      return "单窗口检查所用的文件夹属于另一个用户：" + subject;
    case ClaimProblem::place_open_to_others:
      return "单窗口检查所用的文件夹对其他用户开放：" + subject;
    case ClaimProblem::place_not_a_folder:
      return "单窗口检查所用的位置不是文件夹（可能是符号链接）：" + subject;
    case ClaimProblem::place_name_too_long:
      return "单窗口检查所用的文件夹路径太长：" + subject;
    case ClaimProblem::place_unusable:
      return "无法使用单窗口检查所用的文件夹：" + subject + "（" + system + "）";
    case ClaimProblem::system_call:
      return "系统操作失败：" + subject + "（" + system + "）";
    case ClaimProblem::identity_too_long:
      return "文件夹的标识太长，无法用于单窗口检查";
    case ClaimProblem::none:
      break;
  }
  return result.reason.empty() ? "未知错误" : result.reason;
}

// 设置's advice where the desktop lets no program take a key: a shortcut of the desktop that runs
// command (the start of this very list) asks the running window to come forward.
inline std::string desktop_shortcut_advice(const std::string& command) {
  return "当前桌面（Wayland）不允许程序注册全局快捷键。\n请在桌面的“键盘设置 → 自定义快捷键”中添加"
         "一个快捷键，命令填写：\n" +
         (command.empty() ? std::string("tessarin --user-data") : command) +
         "\n再次启动 Tessarin 时，它会请求桌面把已打开的这个窗口调到前面。";
}

}  // namespace tessarin::texts
