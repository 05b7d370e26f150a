// The reasons a start could not claim its folder, in the program's words: each kind with what it
// is about, the system's error by its kind, and the claim's own words where no kind fits.
#include "app/claim_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace tessarin {
namespace {

using platform::ClaimOutcome;
using platform::ClaimProblem;
using platform::ClaimResult;

// Checks the sentence that texts::claim_reason_text makes from a ClaimResult put together by hand,
// so no folder has to be claimed and no system call has to fail. The helper builds each result
// from a problem kind and, where the row needs them, a subject, an error and a raw reason. The
// test pairs such results with the whole sentence expected and compares them in one loop. The
// default reason is a marker: if it leaked into the text of a row that has a kind, that row would
// fail.
ClaimResult failure(ClaimProblem problem, std::string subject = {}, std::error_code error = {},
                    std::string reason = "the claim's own words") {
  // Filled by position, so this depends on the order of ClaimResult's fields. The outcome is
  // unguarded for every kind, so the rows say nothing about which outcome a real claim reports.
  return {ClaimOutcome::unguarded, nullptr, std::move(reason), problem, std::move(subject), error};
}

TEST(ClaimTexts, EachKindOfFailureIsToldInChinese) {
  const std::error_code denied(EACCES, std::generic_category());
  const std::error_code missing(ENOENT, std::generic_category());
  struct Case {
    ClaimResult result;
    std::string text;
  };
  std::vector<Case> cases;
  cases.push_back({failure(ClaimProblem::folder_unresolved, "/home/ada/列表", missing),
                   "无法读取当前文件夹：/home/ada/列表（找不到该文件或文件夹）"});
  cases.push_back({failure(ClaimProblem::no_answer), "此文件夹中已在运行的 Tessarin 没有及时响应"});
  cases.push_back({failure(ClaimProblem::other_folder),
                   "占用此文件夹单窗口标记的 Tessarin 在另一个文件夹中运行"});
  cases.push_back({failure(ClaimProblem::other_user, "/tmp/tessarin-1000/1:2.socket"),
                   "另一个用户的程序占用了此文件夹的单窗口标记：/tmp/tessarin-1000/1:2.socket"});
  cases.push_back({failure(ClaimProblem::other_rights),
                   "此文件夹中已有一个以其他权限（以管理员身份或以其他用户身份）运行的 "
                   "Tessarin：请关闭它，或以同样的方式启动本程序"});
  // Same kind as the row above, now with a subject and an error: the error adds the bracketed
  // words, while the call's name stays out of the sentence. The system_call row below does show
  // its subject.
  cases.push_back({failure(ClaimProblem::other_rights, "OpenFileMappingW", denied),
                   "此文件夹中已有一个以其他权限（以管理员身份或以其他用户身份）运行的 "
                   "Tessarin：请关闭它，或以同样的方式启动本程序（没有权限（拒绝访问））"});
  cases.push_back({failure(ClaimProblem::place_of_other_user, "/tmp/tessarin-1000"),
                   "单窗口检查所用的文件夹属于另一个用户：/tmp/tessarin-1000"});
  cases.push_back({failure(ClaimProblem::place_open_to_others, "/tmp/tessarin-1000"),
                   "单窗口检查所用的文件夹对其他用户开放：/tmp/tessarin-1000"});
  cases.push_back({failure(ClaimProblem::place_not_a_folder, "/tmp/tessarin-1000"),
                   "单窗口检查所用的位置不是文件夹（可能是符号链接）：/tmp/tessarin-1000"});
  cases.push_back({failure(ClaimProblem::place_name_too_long, "/very/long"),
                   "单窗口检查所用的文件夹路径太长：/very/long"});
  cases.push_back(
      {failure(ClaimProblem::place_unusable, "/run/user/1000/tessarin", denied),
       "无法使用单窗口检查所用的文件夹：/run/user/1000/tessarin（没有权限（拒绝访问））"});
  cases.push_back({failure(ClaimProblem::system_call, "epoll", denied),
                   "系统操作失败：epoll（没有权限（拒绝访问））"});
  cases.push_back(
      {failure(ClaimProblem::identity_too_long), "文件夹的标识太长，无法用于单窗口检查"});
  // No kind: the claim's own words, or a word for none.
  cases.push_back({failure(ClaimProblem::none), "the claim's own words"});
  cases.push_back({failure(ClaimProblem::none, {}, {}, ""), "未知错误"});
  for (const Case& c : cases) {
    // The kind is a scoped enum, which a stream does not print by itself, hence the cast to its
    // number.
    EXPECT_EQ(texts::claim_reason_text(c.result), c.text)
        << static_cast<int>(c.result.problem) << " " << c.result.subject;
  }
}

}  // namespace
}  // namespace tessarin
