// The message boxes Tk draws itself on X11: their buttons carry the program's Chinese names
// whatever the user's locale and whatever Tk's catalogue calls them, and a box is wide enough
// for the window manager to show its whole title.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/environment_value_linux.h"
#include "support/system_ui.h"
#include "ui/screen_sizes.h"
#include "ui/tk_dialogs.h"

namespace tessarin::testing {
namespace {

TEST(MessageBoxLinuxTest, ButtonsAreChineseInEveryLocale) {
  // Tk's catalogue for Chinese names Yes 确定 and No 取消; English and C have English buttons.
  for (const char* locale : {"zh_CN.UTF-8", "zh_TW.UTF-8", "en_US.UTF-8", "C"}) {
    SCOPED_TRACE(locale);
    EnvironmentValue lc_all("LC_ALL", locale);
    tk::Interp interp;
    TkDialogs dialogs(interp);
    Answer answer = Answer::yes;
    const std::optional<ShownBox> shown = watch_message_box(
        interp, [&] { answer = dialogs.ask_yes_no_cancel("编辑路径", "是：重新选择"); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->buttons, (std::vector<std::string>{"是", "否", "取消"}));
    EXPECT_EQ(answer, Answer::cancel);
    bool yes = true;
    ASSERT_TRUE(watch_message_box(interp, [&] { yes = dialogs.ask_yes_no("确认", "移除？"); }));
    EXPECT_FALSE(yes);
  }
}

// A short message under a title: the box leaves room for the title beside the frame's buttons.
TEST(MessageBoxLinuxTest, TheBoxIsWideEnoughForItsTitle) {
  for (const char* title : {"拖入完成", "无法保存设置，列表仍是旧的内容"}) {
    SCOPED_TRACE(title);
    tk::Interp interp;
    TkDialogs dialogs(interp);
    const int title_width =
        std::stoi(interp.call({"font", "measure", "TkDefaultFont", title}).str());
    const std::optional<ShownBox> shown =
        watch_message_box(interp, [&] { dialogs.show_info(title, "已添加 1 个项目"); });
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->width, title_width + ScreenSizes(interp).px(140));
  }
}

}  // namespace
}  // namespace tessarin::testing
