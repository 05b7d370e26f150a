// The real message boxes of every kind, on each system as it draws them: their buttons read as
// the program's Chinese texts say, and the last button gives the answer that goes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/system_ui.h"
#include "ui/tk_dialogs.h"

namespace tessarin::testing {
namespace {

struct BoxCase {
  const char* kind;
  std::vector<std::string> buttons;
  // Shows the box and answers what the call returned, as a word.
  std::string (*show)(TkDialogs& dialogs);
};

const BoxCase kBoxes[] = {
    {"info",
     {"确定"},
     [](TkDialogs& d) {
       d.show_info("信息", "已完成。");
       return std::string("ok");
     }},
    {"error",
     {"确定"},
     [](TkDialogs& d) {
       d.show_error("错误", "无法打开。");
       return std::string("ok");
     }},
    {"yes/no",
     {"是", "否"},
     [](TkDialogs& d) {
       return std::string(d.ask_yes_no("确认移除", "确定要移除吗？") ? "yes" : "no");
     }},
    {"yes/no/cancel",
     {"是", "否", "取消"},
     [](TkDialogs& d) {
       switch (d.ask_yes_no_cancel("编辑路径", "是：重新选择\n否：保留原路径\n取消：放弃编辑")) {
         case Answer::yes:
           return std::string("yes");
         case Answer::no:
           return std::string("no");
         case Answer::cancel:
           return std::string("cancel");
       }
       return std::string();
     }},
};

// The answer the last button gives for each kind.
const char* const kLastButtonAnswer[] = {"ok", "ok", "no", "cancel"};

TEST(MessageBoxTest, EveryKindNamesItsButtonsInChinese) {
  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    const BoxCase& c = kBoxes[i];
    SCOPED_TRACE(c.kind);
    tk::Interp interp;
    TkDialogs dialogs(interp);
    std::string answer;
    const std::optional<ShownBox> shown =
        watch_message_box(interp, [&] { answer = c.show(dialogs); });
    ASSERT_TRUE(shown) << "no box came up";
    EXPECT_EQ(shown->buttons, c.buttons);
    EXPECT_EQ(answer, kLastButtonAnswer[i]);
  }
}

}  // namespace
}  // namespace tessarin::testing
