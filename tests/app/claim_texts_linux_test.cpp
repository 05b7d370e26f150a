// Real failures of the folder claim on Linux, told in the program's words: a place that cannot
// be made, a place open to others, a link for a place, and a folder that does not exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/claim_texts.h"
#include "platform/claim/folder_claim.h"
#include "platform/claim/folder_claim_linux_for_tests.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ClaimOutcome;

TEST(ClaimTextsLinux, ARealFailureOfTheClaimIsToldInChinese) {
  testing::TempFolder temp;
  const fs::path place = temp / "claims";
  const std::string identity = platform::folder_identity(temp.path());
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string claims;  // the place given to the claim
    ClaimOutcome outcome;
    std::string text;
  };
  const std::string in_file = (temp / "a file" / "claims").string();
  const std::vector<Case> cases = {
      {"a file where the place's folder should be", [&] { std::ofstream(temp / "a file") << "x"; },
       in_file, ClaimOutcome::unguarded,
       "无法使用单窗口检查所用的文件夹：" + in_file + "（路径中有一部分不是文件夹）"},
      {"a place open to others",
       [&] {
         fs::create_directory(place);
         fs::permissions(place, fs::perms::all);
       },
       place.string(), ClaimOutcome::refused,
       "单窗口检查所用的文件夹对其他用户开放：" + place.string()},
      {"a link for the place",
       [&] {
         fs::create_directory(temp / "elsewhere");
         fs::permissions(temp / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(temp / "elsewhere", place);
       },
       place.string(), ClaimOutcome::refused,
       "单窗口检查所用的位置不是文件夹（可能是符号链接）：" + place.string()},
  };
  for (const Case& c : cases) {
    fs::remove_all(place);
    c.make();
    const platform::ClaimResult result = platform::claim_identity_in({c.claims}, identity, 300ms);
    EXPECT_EQ(result.outcome, c.outcome) << c.what << ": " << result.reason;
    EXPECT_EQ(texts::claim_reason_text(result), c.text) << c.what << ": " << result.reason;
  }

  // The folder itself is gone.
  const fs::path missing = temp / "gone";
  const platform::ClaimResult gone = platform::claim_folder(missing, 300ms);
  EXPECT_EQ(gone.outcome, ClaimOutcome::unguarded);
  EXPECT_EQ(texts::claim_reason_text(gone),
            "无法读取当前文件夹：" + missing.string() + "（找不到该文件或文件夹）");
}

}  // namespace
}  // namespace tessarin
