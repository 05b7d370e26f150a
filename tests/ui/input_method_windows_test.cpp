// The input method on Windows, through the system: the list's window has no input context, so
// typing finds with a Chinese input method left on, while the text prompt's entry has one, also
// after the list was given none.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/input_method.h"
#include "support/gui_fixture.h"
#include "ui/tk_dialogs.h"

namespace tessarin::testing {
namespace {

using InputMethodTest = GuiTest;

TEST_F(InputMethodTest, TheListHasNoInputContextAndThePromptHasOne) {
  start_with_names("微信 记事本");
  EXPECT_FALSE(platform::has_input_context(*interp_, app_->listbox));
  // The window next to the list, that the system made the same way, keeps the default.
  EXPECT_TRUE(platform::has_input_context(*interp_, app_->list_frame));

  // The real prompt, looked at once it is up, then cancelled.
  TkDialogs dialogs(*interp_);
  std::string seen;
  interp_->create_command("::tessarin_test::look_at_prompt", [&](const auto&) {
    seen = platform::has_input_context(*interp_, ".tessarin_prompt.entry") ? "context" : "none";
    return std::string();
  });
  interp_->eval_fixed(R"tcl(
    proc ::look_when_open {} {
      if {![winfo exists .tessarin_prompt.entry] || ![winfo viewable .tessarin_prompt.entry]} {
        after 20 ::look_when_open
        return
      }
      ::tessarin_test::look_at_prompt
      .tessarin_prompt.buttons.cancel invoke
    }
    after 20 ::look_when_open
    set ::watchdog [after 5000 {set ::tessarin::prompt_answer cancel}]
  )tcl");
  EXPECT_EQ(dialogs.ask_string("项目名称", "请输入显示名称：", std::string("微信")), std::nullopt);
  interp_->call({"after", "cancel", interp_->get_var("::watchdog")});
  EXPECT_EQ(seen, "context");
  EXPECT_FALSE(platform::has_input_context(*interp_, app_->listbox));
}

}  // namespace
}  // namespace tessarin::testing
