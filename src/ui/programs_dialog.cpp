// The dialog of programs to add: a fixed Tcl procedure draws it and waits; which rows show for
// the typed text and what is chosen are kept in C++.
#include "ui/programs_dialog.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/texts.h"
#include "model/find_index.h"
#include "model/launch_item.h"
#include "ui/screen_sizes.h"

namespace tessarin {

namespace {

// The dialog answers ok or cancel. Each change of the find text runs ::tessarin::programs::find;
// a press on a row, or Space (Ctrl+Space in the find box) on the row at the list's cursor, runs
// ::tessarin::programs::toggle, which chooses the row's program or lets it go. The choice is kept
// in C++ and the list's selection only shows it: any other change of the selection (the list's
// own keys) is put back by ::tessarin::programs::show_choice.
constexpr const char* kProgramsProc = R"tcl(
namespace eval ::tessarin::programs {}
proc ::tessarin::programs::dialog {texts scale} {
    set w .tessarin_programs
    dict with texts {}
    foreach {name pixels} {margin 12 gap 6} {
        set $name [expr {round($pixels * $scale)}]
    }
    catch {destroy $w}
    set ::tessarin::programs::answer ""
    set ::tessarin::programs::typed ""
    set previous_focus [focus]
    toplevel $w
    wm withdraw $w
    wm title $w $title
    wm transient $w .
    wm protocol $w WM_DELETE_WINDOW {set ::tessarin::programs::answer cancel}
    label $w.caption -text $find -anchor w
    entry $w.find -textvariable ::tessarin::programs::typed -width 40
    frame $w.rows
    listbox $w.rows.list -selectmode multiple -activestyle dotbox -exportselection 0 \
        -width 56 -height 16 -yscrollcommand [list $w.rows.bar set]
    scrollbar $w.rows.bar -orient vertical -command [list $w.rows.list yview]
    pack $w.rows.bar -side right -fill y
    pack $w.rows.list -side left -fill both -expand 1
    label $w.hint -text $hint -foreground #666666 -anchor w
    label $w.chosen -textvariable ::tessarin::programs::chosen -anchor w
    frame $w.buttons
    button $w.buttons.add -text $add -width 8 -command {set ::tessarin::programs::answer ok}
    button $w.buttons.cancel -text $cancel -width 8 \
        -command {set ::tessarin::programs::answer cancel}
    pack $w.caption -fill x -padx $margin -pady [list $margin 0]
    pack $w.find -fill x -padx $margin -pady $gap
    pack $w.buttons -side bottom -pady [list $gap $margin]
    pack $w.chosen $w.hint -side bottom -fill x -padx $margin
    pack $w.rows -fill both -expand 1 -padx $margin -pady $gap
    pack $w.buttons.add $w.buttons.cancel -side left -padx $gap
    bind $w.rows.list <ButtonPress-1> {
        ::tessarin::programs::toggle [%W nearest %y]
        focus %W
        break
    }
    bind $w.rows.list <space> {::tessarin::programs::toggle [%W index active]; break}
    bind $w.rows.list <<ListboxSelect>> ::tessarin::programs::show_choice
    trace add variable ::tessarin::programs::typed write ::tessarin::programs::typed_changed
    # Up and Down in the find box move through the rows, Space there chooses the row at the
    # cursor of the list; Enter adds, Escape cancels.
    bind $w.find <Down> {::tessarin::programs::step 1; break}
    bind $w.find <Up> {::tessarin::programs::step -1; break}
    bind $w.find <Control-space> {
        ::tessarin::programs::toggle [.tessarin_programs.rows.list index active]
        break
    }
    bind $w <Return> {set ::tessarin::programs::answer ok}
    bind $w <KP_Enter> {set ::tessarin::programs::answer ok}
    bind $w <Escape> {set ::tessarin::programs::answer cancel}
    bind $w <Destroy> {
        if {"%W" eq ".tessarin_programs" && $::tessarin::programs::answer eq ""} {
            set ::tessarin::programs::answer cancel
        }
    }
    ::tessarin::programs::find ""
    ::tk::PlaceWindow $w widget .
    if {[catch {tkwait visibility $w}] || [::tessarin::programs::gone $w]} {
        return cancel
    }
    catch {grab $w}
    focus $w.find
    vwait ::tessarin::programs::answer
    trace remove variable ::tessarin::programs::typed write ::tessarin::programs::typed_changed
    if {[::tessarin::programs::gone $w]} {return cancel}
    catch {grab release $w}
    destroy $w
    if {$previous_focus ne "" && [winfo exists $previous_focus]} {focus $previous_focus}
    return $::tessarin::programs::answer
}
proc ::tessarin::programs::gone {w} {
    expr {[catch {winfo exists $w} exists] || !$exists}
}
proc ::tessarin::programs::typed_changed {args} {
    ::tessarin::programs::find $::tessarin::programs::typed
}
proc ::tessarin::programs::step {by} {
    set list .tessarin_programs.rows.list
    set row [expr {[$list index active] + $by}]
    if {$row < 0 || $row >= [$list size]} return
    $list activate $row
    $list see $row
}
)tcl";

// What one dialog shows and what is chosen in it, shared by its commands.
struct DialogState {
  tk::Interp* interp = nullptr;
  std::vector<ProgramChoice> programs;
  FindIndex index;
  std::vector<bool> chosen;
  std::vector<std::size_t> shown;  // the programs on the rows, top to bottom

  static constexpr const char* kList = ".tessarin_programs.rows.list";

  std::string label(const ProgramChoice& program) const {
    std::string text = program.name;
    if (!program.group.empty()) text += "  —  " + program.group;
    if (program.in_list) text += "  " + std::string(texts::kProgramsInList);
    return text;
  }

  // The rows for typed: every program while it finds nothing to compare, else those it finds,
  // the ones found from the start of their names first, each group in the order given.
  void find(const std::string& typed) {
    const std::u32string key = make_find_key(typed);
    shown.clear();
    for (const FindRank rank : {FindRank::start, FindRank::later}) {
      for (std::size_t i = 0; i < programs.size(); ++i) {
        const bool found = key.empty() ? rank == FindRank::start : index.rank(i, key) == rank;
        if (found) shown.push_back(i);
      }
    }
    interp->call({kList, "delete", 0, "end"});
    std::vector<tk::Obj> insert = {kList, "insert", "end"};
    for (const std::size_t i : shown) insert.emplace_back(label(programs[i]));
    interp->call(insert);
    for (std::size_t row = 0; row < shown.size(); ++row) {
      const ProgramChoice& program = programs[shown[row]];
      if (program.in_list) {
        interp->call({kList, "itemconfigure", static_cast<int>(row), "-foreground", "#888888",
                      "-selectforeground", "#888888", "-selectbackground",
                      interp->call({kList, "cget", "-background"})});
      }
    }
    if (!shown.empty()) interp->call({kList, "activate", 0});
    show_choice();
  }

  // Chooses the program on row, or lets it go; a program in the list is never chosen.
  void toggle(int row) {
    if (row < 0 || row >= static_cast<int>(shown.size())) return;
    const std::size_t program = shown[static_cast<std::size_t>(row)];
    if (!programs[program].in_list) chosen[program] = !chosen[program];
    interp->call({kList, "activate", row});
    show_choice();
  }

  // The list's selection as the choice: the chosen programs among the rows shown.
  void show_choice() {
    interp->call({kList, "selection", "clear", 0, "end"});
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (chosen[shown[row]]) interp->call({kList, "selection", "set", static_cast<int>(row)});
    }
    show_count();
  }

  void show_count() {
    const auto count = static_cast<std::size_t>(std::count(chosen.begin(), chosen.end(), true));
    const std::string text =
        shown.empty() ? std::string(texts::kProgramsNoMatch) + "  " + texts::programs_chosen(count)
                      : texts::programs_chosen(count);
    interp->set_var("::tessarin::programs::chosen", text);
    interp->call({".tessarin_programs.buttons.add", "configure", "-state",
                  count > 0 ? "normal" : "disabled"});
  }
};

}  // namespace

std::vector<std::size_t> ask_programs(tk::Interp& interp, const std::string& title,
                                      const std::vector<ProgramChoice>& programs) {
  interp.eval_fixed(kProgramsProc);
  // Held by the commands, so that a command run after the dialog ended finds its state.
  auto state = std::make_shared<DialogState>();
  state->interp = &interp;
  state->programs = programs;
  std::vector<LaunchItem> names;
  for (const ProgramChoice& program : programs) names.push_back({program.name, "", ""});
  state->index.build(names);
  state->chosen.assign(programs.size(), false);
  interp.create_command("::tessarin::programs::find", [state](const auto& args) {
    state->find(args.empty() ? std::string() : args.front());
    return std::string();
  });
  interp.create_command("::tessarin::programs::toggle", [state](const auto& args) {
    int row = -1;
    try {
      row = args.empty() ? -1 : std::stoi(args.front());
    } catch (const std::exception&) {
      row = -1;  // never a row
    }
    state->toggle(row);
    return std::string();
  });
  interp.create_command("::tessarin::programs::show_choice", [state](const auto&) {
    state->show_choice();
    return std::string();
  });
  const std::vector<tk::Obj> words = {
      "title",  title,
      "find",   texts::kProgramsFindCaption,
      "hint",   texts::kProgramsHint,
      "add",    texts::kProgramsAdd,
      "cancel", texts::kCancel,
  };
  const std::string answer = interp
                                 .call({"::tessarin::programs::dialog", tk::Obj::list(words),
                                        std::to_string(ScreenSizes(interp).scale())})
                                 .str();
  std::vector<std::size_t> chosen;
  if (answer != "ok") return chosen;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (state->chosen[i] && !programs[i].in_list) chosen.push_back(i);
  }
  return chosen;
}

}  // namespace tessarin
