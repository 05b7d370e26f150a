// Adding installed programs: what the dialog offers from a menu of the test's own, finding in it
// by typing, and several programs chosen at once reaching the item file.
#include "ui/programs_dialog.h"

#include <string>
#include <vector>

#include "app/texts.h"
#include "storage/item_file.h"
#include "support/gui_fixture.h"
#include "ui/programs_menu.h"

namespace tessarin::testing {
namespace {

// Acts in the dialog as the user would once it waits: each step of ::steps is {find TEXT} (the
// find box's text replaced, as typing does it through the box's variable), {click ROW} (a press
// and release on the row shown at ROW), {rows} (the rows shown are kept in ::seen, one list per
// {rows}), {state} (the add button's state, kept in ::seen too), or {answer add|cancel}.
constexpr const char* kActInDialog = R"tcl(
set ::seen {}
set ::time 0
proc ::act_in_dialog {} {
    set w .tessarin_programs
    if {[grab current .] ne $w} {
        after 20 ::act_in_dialog
        return
    }
    set list $w.rows.list
    foreach step $::steps {
        lassign $step what value
        switch -- $what {
            find {
                $w.find delete 0 end
                $w.find insert end $value
            }
            click {
                lassign [$list bbox $value] x y width height
                set y [expr {$y + $height / 2}]
                if {[tk windowingsystem] eq "win32"} {
                    # Tk's Windows port keeps a generated press as the real button state, and a
                    # later look at the real pointer presses again where it rests: the row's
                    # press binding runs as the press would run it.
                    set script [string map [list %W $list %y $y] [bind $list <ButtonPress-1>]]
                    catch {uplevel #0 $script}
                } else {
                    event generate $list <ButtonPress-1> -x 10 -y $y -time [incr ::time 1000]
                    event generate $list <ButtonRelease-1> -x 10 -y $y -time [incr ::time 20]
                }
                update
            }
            rows {lappend ::seen [$list get 0 end]}
            state {lappend ::seen [$w.buttons.add cget -state]}
            answer {
                lappend ::seen $::tessarin::programs::chosen
                $w.buttons.$value invoke
            }
        }
    }
}
after 20 ::act_in_dialog
)tcl";

class ProgramsDialogTest : public GuiTest {
 protected:
  // The rows of one {rows} step that belong to the test's menu (under Wine the prefix's Start
  // menu may hold others).
  std::vector<std::string> own_rows(const std::string& shown) {
    std::vector<std::string> rows;
    const std::vector<std::string> all = *interp_->split_list(shown);
    for (const std::string& row : all) {
      if (menu_.group().empty() || row.find(menu_.group()) != std::string::npos) {
        rows.push_back(row);
      }
    }
    return rows;
  }
  // The label of a row of the test's menu.
  std::string row(const std::string& name, bool in_list = false) {
    std::string text = name;
    if (!menu_.group().empty()) text += "  —  " + menu_.group();
    if (in_list) text += std::string("  ") + texts::kProgramsInList;
    return text;
  }
  // Runs the add command with the real dialog, which steps (a Tcl list) drive.
  void add_with_steps(const std::string& steps) {
    dialogs_.programs_dialog = [this](const std::string& title, const auto& programs) {
      return ask_programs(*interp_, title, programs);
    };
    interp_->set_var("::steps", tk::Obj(steps));
    interp_->eval_fixed(kActInDialog);
    app_->launcher().add_installed_programs();
  }

  ProgramsMenu menu_;
};

TEST_F(ProgramsDialogTest, SeveralChosenAtOnceAreAddedOnceEachWithOneSummary) {
  const std::string wechat = menu_.add("微信");
  const std::string editor = menu_.add("文本编辑器");
  const std::string terminal = menu_.add("终端");
  const std::string firefox = menu_.add("Firefox");
  menu_.add("Hidden tool", ProgramsMenu::Kind::hidden);
  if (ProgramsMenu::has_desktops()) menu_.add("KDE tool", ProgramsMenu::Kind::other_desktop);
  const LaunchItem terminal_item{"我的终端", "file", terminal};
  write_bytes("shortcuts.json", format_item_file(std::vector<LaunchItem>{terminal_item}));
  start();

  // By name (letter case aside); found by pinyin initials, by full pinyin from a later
  // character, and by letters; the program in the list cannot be chosen; a choice stays while
  // the rows change.
  add_with_steps(
      "rows {find wx} rows {click 0} {find bj} rows {click 0} {find zd} {click 0} "
      "{find ZHONG} rows {find {}} rows {answer add}");
  const std::vector<std::string> seen = *interp_->split_list(interp_->get_var("::seen").str());
  ASSERT_EQ(seen.size(), 6u);
  const std::vector<std::string> all = {row("Firefox"), row("微信"), row("文本编辑器"),
                                        row("终端", true)};
  EXPECT_EQ(own_rows(seen[0]), all);
  EXPECT_EQ(own_rows(seen[1]), std::vector<std::string>{row("微信")});
  EXPECT_EQ(own_rows(seen[2]), std::vector<std::string>{row("文本编辑器")});
  EXPECT_EQ(own_rows(seen[3]), std::vector<std::string>{row("终端", true)});
  EXPECT_EQ(own_rows(seen[4]), all);
  EXPECT_EQ(seen[5], texts::programs_chosen(2));

  const std::vector<LaunchItem> expected = {
      terminal_item, {"微信", "file", wechat}, {"文本编辑器", "file", editor}};
  EXPECT_EQ(app_->items(), expected);
  EXPECT_EQ(read_bytes("shortcuts.json"), format_item_file(expected));
  ASSERT_EQ(dialogs_.shown.size(), 2u);
  EXPECT_EQ(dialogs_.shown[1].kind, "info");
  EXPECT_EQ(dialogs_.shown[1].text, texts::drop_summary(2, 0, 0));
  EXPECT_EQ(rows().size(), 3u);
  EXPECT_EQ(selected(), 2);
}

TEST_F(ProgramsDialogTest, CancelOrNothingChosenChangesNothing) {
  menu_.add("微信");
  menu_.add("Firefox");
  start_with({});
  const std::string before = read_bytes("shortcuts.json");
  // Nothing chosen: the add button rests, so the dialog can only be cancelled.
  for (const char* steps :
       {"{click 0} {click 1} {answer cancel}", "state {click 0} {click 0} state {answer cancel}"}) {
    SCOPED_TRACE(steps);
    dialogs_.shown.clear();
    add_with_steps(steps);
    EXPECT_EQ(dialogs_.shown.size(), 1u);  // no summary
    EXPECT_TRUE(app_->items().empty());
    EXPECT_EQ(read_bytes("shortcuts.json"), before);
  }
  EXPECT_EQ(interp_->get_var("::seen").str(),
            "disabled disabled {" + texts::programs_chosen(0) + "}");
  // The empty list still shows its advice.
  EXPECT_EQ(tcl({"winfo", "manager", app_->empty_hint}).str(), "place");
}

}  // namespace
}  // namespace tessarin::testing
