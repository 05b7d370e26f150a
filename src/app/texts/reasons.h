// The program's words for a failure's reason, by the failure's kind.
#pragma once

#include <string>

#include "platform/base/status.h"

namespace tessarin::texts {

// A failure's reason in the program's words: by its kind where the program names it, else the
// words that came with it (the system's, in its own language, or the platform code's own).
inline std::string reason_text(platform::Problem problem, const std::string& words,
                               const std::string& subject = {},
                               platform::Problem cause = platform::Problem::other) {
  using platform::Problem;
  // Each named kind returns the program's own sentence and leaves words unused, even when they are
  // filled; only program_folder_unusable hands them on. There is no default label, so a value
  // without a case reaches the fallback after the switch.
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
    // The kinds that quote subject put it in as it comes: a caller that leaves it at its empty
    // default gets a sentence with nothing between the quotation marks or brackets.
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
      // The inner call explains why the folder could not be entered: access_denied as cause puts
      // 没有权限（拒绝访问） in the brackets, while other puts words there. It passes no subject and no
      // further cause, so the recursion ends after this one step even if cause is
      // program_folder_unusable again.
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
  // Keeps the text after “原因：” from being blank when a failure came without words.
  return words.empty() ? "未知错误" : words;
}
inline std::string reason_text(const platform::Status& status) {
  // The order matters: reason is the fallback wording, subject the thing named inside a sentence.
  return reason_text(status.problem, status.reason, status.subject, status.cause);
}

}  // namespace tessarin::texts
