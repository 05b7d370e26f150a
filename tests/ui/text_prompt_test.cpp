// The text prompt's entry as a system text field: Ctrl+A selects everything, Ctrl+Z takes
// changes back one by one and they can be done again, and a right click shows an edit menu whose
// entries act on the entry and are enabled only where they can act.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/system_ui.h"
#include "ui/tk_dialogs.h"

namespace tessarin::testing {
namespace {

// Runs script (Tcl, with $e the entry and $w the prompt) once the prompt holds the grab and the
// focus, then answers the prompt with OK; answers what the prompt returned.
std::optional<std::string> answer_after(tk::Interp& interp, TkDialogs& dialogs,
                                        const std::string& initial, const std::string& script) {
  interp.set_var("::script", script);
  interp.eval_fixed(R"tcl(
    proc ::act_when_open {} {
      set w .tessarin_prompt
      if {[grab current] ne $w || [focus -lastfor $w] ne "$w.entry"} {
        after 20 ::act_when_open
        return
      }
      set e $w.entry
      # Keys go where the display's focus is; without a window manager nobody gives it.
      focus -force $e
      if {[catch {eval $::script} message]} {lappend ::failures "script failed: $message"}
      $w.buttons.ok invoke
    }
    set ::failures {}
    proc ::expect {what got wanted} {
      if {$got ne $wanted} {lappend ::failures "$what: got {$got}, wanted {$wanted}"}
    }
    after 20 ::act_when_open
    set ::watchdog [after 5000 {lappend ::failures hung; set ::tessarin::prompt_answer cancel}]
  )tcl");
  const std::optional<std::string> answer = dialogs.ask_string("名称", "名称：", initial);
  interp.call({"after", "cancel", interp.get_var("::watchdog")});
  const auto failures = tk::Interp::split_list(interp.get_var("::failures").str());
  EXPECT_TRUE(failures);
  for (const std::string& failure : failures.value_or(std::vector<std::string>())) {
    ADD_FAILURE() << failure;
  }
  return answer;
}

TEST(TextPromptTest, ControlASelectsTheWholeText) {
  tk::Interp interp;
  TkDialogs dialogs(interp);
  add_press_key_command(interp);
  EXPECT_EQ(answer_after(interp, dialogs, "记事本 notepad", R"tcl(
    $e selection clear
    $e icursor 2
    ::tessarin_test::press_key $e <Control-Key-a>
    update
    expect selected [$e selection present] 1
    expect from [$e index sel.first] 0
    expect to [$e index sel.last] [string length [$e get]]
    # A key typed now replaces the whole text, as in a system text field.
    $e delete sel.first sel.last
    $e insert insert 新
  )tcl"),
            "新");
}

TEST(TextPromptTest, ControlZTakesChangesBackOneByOneAndRedoDoesThemAgain) {
  tk::Interp interp;
  TkDialogs dialogs(interp);
  add_press_key_command(interp);
  EXPECT_EQ(answer_after(interp, dialogs, "初始 [值]", R"tcl(
    set undo {::tessarin_test::press_key $e <Control-Key-z>; update}
    $e delete 0 end
    $e insert 0 "a"
    $e insert end "b"
    eval $undo
    expect "one back" [$e get] a
    eval $undo
    expect "two back" [$e get] ""
    eval $undo
    expect "three back" [$e get] "初始 \[值\]"
    eval $undo
    expect "nothing further back" [$e get] "初始 \[值\]"
    event generate $e <<Redo>>
    expect "done again" [$e get] ""
    event generate $e <<Redo>>
    expect "done again twice" [$e get] a
    # A new change after an undo ends what could be done again.
    $e insert end "c"
    event generate $e <<Redo>>
    expect "new change kept" [$e get] ac
  )tcl"),
            "ac");
}

TEST(TextPromptTest, TheContextMenuCutsCopiesAndPastes) {
  tk::Interp interp;
  TkDialogs dialogs(interp);
  bool shown = false;
  interp.create_command("::right_click_shows_menu", [&](const std::vector<std::string>& args) {
    shown = shows_menu(interp, args.at(1), [&] {
      interp.call({"event", "generate", args.at(0), "<ButtonPress-3>", "-x", 5, "-y", 5});
    });
    // On X11 the posted menu holds the grab until Tk's own unposting gives it back to the prompt.
    interp.eval_fixed("if {[tk windowingsystem] eq \"x11\"} {::tk::MenuUnpost {}}");
    return std::string();
  });
  EXPECT_EQ(answer_after(interp, dialogs, "百度 新闻", R"tcl(
    set m $w.edit_menu
    set labels {}
    foreach index {0 2 3 4 6} {lappend labels [$m entrycget $index -label]}
    expect labels $labels {撤销 剪切 复制 粘贴 全选}
    clipboard clear
    $e selection clear
    ::right_click_shows_menu $e $m
    set states {}
    foreach index {0 2 3 4 6} {lappend states [$m entrycget $index -state]}
    # Nothing changed yet, nothing selected, nothing on the clipboard.
    expect "states, nothing selected" $states {disabled disabled disabled disabled normal}
    $e selection range 0 2
    ::right_click_shows_menu $e $m
    set states {}
    foreach index {0 2 3 4 6} {lappend states [$m entrycget $index -state]}
    expect "states, some selected" $states {disabled normal normal disabled normal}
    $m invoke 2
    expect "cut" [list [$e get] [clipboard get]] [list " 新闻" 百度]
    $e icursor end
    # The menu's entries are enabled as it is posted: paste now that the clipboard holds a text.
    ::right_click_shows_menu $e $m
    expect "paste enabled" [$m entrycget 4 -state] normal
    $m invoke 4
    expect "pasted" [$e get] " 新闻百度"
    $m invoke 6
    ::right_click_shows_menu $e $m
    $m invoke 3
    expect "copied" [clipboard get] " 新闻百度"
    $m invoke 0
    expect "undone" [$e get] " 新闻"
  )tcl"),
            " 新闻");
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace tessarin::testing
