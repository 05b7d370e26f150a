// Failure reasons as the user reads them: a system call's error by its kind, whatever system it
// came from, in Chinese; the words that came with it only where no kind fits.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "app/texts.h"
#include "platform/base/status.h"
#include "tk/start_fault.h"

namespace tessarin {
namespace {

using platform::Problem;
using platform::Status;

TEST(FailureReasonsTest, SystemErrorsHaveTheirKindAndChineseWords) {
  const struct {
    int error;
    Problem problem;
    const char* words;
  } cases[] = {
      {ENOSPC, Problem::no_space, "磁盘空间不足"},
      {EACCES, Problem::access_denied, "没有权限（拒绝访问）"},
      {EPERM, Problem::access_denied, "没有权限（拒绝访问）"},
      {EROFS, Problem::read_only, "该位置是只读的，不能写入"},
      {EEXIST, Problem::exists, "已存在同名的文件"},
      {ENAMETOOLONG, Problem::name_too_long, "文件名或路径太长"},
      {ENOTDIR, Problem::not_a_folder, "路径中有一部分不是文件夹"},
      {EISDIR, Problem::is_a_folder, "这是一个文件夹，不是文件"},
      {EIO, Problem::io_error, "读写磁盘时出错"},
  };
  for (const auto& c : cases) {
    const Status status = Status::from_error(std::error_code(c.error, std::generic_category()));
    EXPECT_EQ(status.code, Status::Code::failed) << c.error;
    EXPECT_EQ(status.problem, c.problem) << c.error;
    EXPECT_EQ(texts::reason_text(status), c.words) << c.error;
  }
  const Status missing =
      Status::from_error(std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(missing.code, Status::Code::not_found);
  EXPECT_EQ(texts::reason_text(missing), "找不到该文件或文件夹");
}

TEST(FailureReasonsTest, OtherFailuresKeepTheirWords) {
  const Status odd = Status::from_error(std::make_error_code(std::errc::protocol_error));
  EXPECT_EQ(odd.problem, Problem::other);
  EXPECT_EQ(texts::reason_text(odd), odd.reason);
  EXPECT_EQ(texts::reason_text(Status::failure("")), "未知错误");
  EXPECT_EQ(texts::reason_text(Status::failure("any words", Problem::key_not_on_keyboard, "F25")),
            "这个键盘上没有键“F25”");
  EXPECT_EQ(texts::reason_text(Status::failure("any words", Problem::key_taken)),
            "该快捷键已被其他程序占用");
  // A problem with a system call's kind behind it names both; words of the system's own that
  // name a library or a file stay as they are inside the program's.
  Status folder = Status::failure("Permission denied", Problem::program_folder_unusable);
  folder.cause = Problem::access_denied;
  EXPECT_EQ(texts::reason_text(folder), "无法进入程序所在的文件夹（没有权限（拒绝访问））");
  EXPECT_EQ(texts::reason_text(Status::failure("x", Problem::shortcut_without_address, "空.url")),
            "网址快捷方式“空.url”中没有可用的网址（需要 [InternetShortcut] 节中的 URL= 行）");
  EXPECT_EQ(texts::reason_text(Status::failure("libgio: no such file", Problem::gio_missing,
                                               "libgio: no such file")),
            "无法加载 GIO 库（libgio: no such file）");
}

// Tcl and Tk report a failed start only in English words: the box says in Chinese what went
// wrong and keeps those words after it. The words are those Tk 8.6 gives on each system.
TEST(FailureReasonsTest, TkStartFailuresAreSaidInChineseWithTclsWords) {
  const struct {
    const char* words;
    tk::StartFault fault;
    const char* said;
  } cases[] = {
      {"no display name and no $DISPLAY environment variable", tk::StartFault::no_display,
       "没有可用的图形显示（环境变量 DISPLAY 没有设置）"},
      {"couldn't connect to display \":987\"", tk::StartFault::display_unreachable,
       "无法连接到图形显示（X 服务器没有响应或拒绝了连接）"},
      {"Can't find a usable tk.tcl in the following directories: \n    /x/lib/tk8.6\n",
       tk::StartFault::scripts_unusable,
       "图形界面库（Tcl/Tk）的脚本文件缺失或已损坏，请重新安装或完整解压 Tessarin"},
      {"couldn't read file \"C:/T/lib/tk8.6/button.tcl\": no such file or directory",
       tk::StartFault::scripts_unusable,
       "图形界面库（Tcl/Tk）的脚本文件缺失或已损坏，请重新安装或完整解压 Tessarin"},
      // A file of the user's that Tcl could not read is no damage to Tk.
      {"couldn't read file \"/home/u/notes.txt\": permission denied", tk::StartFault::other,
       "图形界面库（Tcl/Tk）报告了错误"},
      {"invalid command name \"ttk::style\"", tk::StartFault::other,
       "图形界面库（Tcl/Tk）报告了错误"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tk::start_fault_of(c.words), c.fault) << c.words;
    EXPECT_EQ(texts::tk_start_reason(c.words),
              std::string(c.said) + "\n\nTcl/Tk 的原始信息：" + c.words)
        << c.words;
  }
}

}  // namespace
}  // namespace tessarin
