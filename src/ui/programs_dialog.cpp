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
#include "tk/numbers.h"
#include "ui/row_icons.h"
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
    ttk::treeview $w.rows.list -style $style -show tree -selectmode extended -height 16 \
        -yscrollcommand ::tessarin::programs::view_moved
    $w.rows.list column #0 -width $width
    $w.rows.list tag configure in_list -foreground #888888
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
        ::tessarin::programs::toggle [::tessarin::programs::row_at %W %y]
        focus %W
        break
    }
    bind $w.rows.list <space> {::tessarin::programs::toggle [%W focus]; break}
    bind $w.rows.list <<TreeviewSelect>> ::tessarin::programs::show_choice
    bind $w.rows.list <Map> ::tessarin::programs::icons_shown
    trace add variable ::tessarin::programs::typed write ::tessarin::programs::typed_changed
    # Up and Down in the find box move through the rows, Space there chooses the row at the
    # cursor of the list; Enter adds, Escape cancels.
    bind $w.find <Down> {::tessarin::programs::step 1; break}
    bind $w.find <Up> {::tessarin::programs::step -1; break}
    bind $w.find <Control-space> {
        ::tessarin::programs::toggle [.tessarin_programs.rows.list focus]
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
    set focus [$list focus]
    set row [expr {($focus eq "" ? 0 : $focus) + $by}]
    if {$row < 0 || $row >= [llength [$list children {}]]} return
    $list focus $row
    $list see $row
}
# The row under y in list (its id is its number), -1 for none.
proc ::tessarin::programs::row_at {list y} {
    set row [$list identify item 10 $y]
    expr {$row eq "" ? -1 : $row}
}
proc ::tessarin::programs::view_moved {first last} {
    catch {.tessarin_programs.rows.bar set $first $last}
    ::tessarin::programs::icons_moved
}
)tcl";

constexpr const char* kProgramsStyle = "TessarinPrograms.Treeview";

// What one dialog shows and what is chosen in it, shared by its commands.
struct DialogState {
  tk::Interp* interp = nullptr;
  std::vector<ProgramChoice> programs;
  FindIndex index;
  std::vector<bool> chosen;
  std::vector<std::size_t> shown;  // the programs on the rows, top to bottom

  static constexpr const char* kList = ".tessarin_programs.rows.list";
  std::vector<LaunchItem> shown_items;  // the items of the rows shown, for their icons
  std::unique_ptr<RowIcons> icons;      // while the dialog is open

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
    interp->call({kList, "delete", interp->call({kList, "children", ""})});
    shown_items.clear();
    for (std::size_t row = 0; row < shown.size(); ++row) {
      const ProgramChoice& program = programs[shown[row]];
      shown_items.push_back(program.item);
      interp->call({kList, "insert", "", "end", "-id", std::to_string(row), "-text", label(program),
                    "-image", icons ? icons->image_for(program.item) : "", "-tags",
                    program.in_list ? "in_list" : ""});
    }
    if (icons) icons->rows_changed();
    if (!shown.empty()) interp->call({kList, "focus", "0"});
    show_choice();
  }

  // Chooses the program on row, or lets it go; a program in the list is never chosen.
  void toggle(int row) {
    if (row < 0 || row >= static_cast<int>(shown.size())) return;
    const std::size_t program = shown[static_cast<std::size_t>(row)];
    if (!programs[program].in_list) chosen[program] = !chosen[program];
    interp->call({kList, "focus", std::to_string(row)});
    show_choice();
  }

  // The list's selection as the choice: the chosen programs among the rows shown.
  void show_choice() {
    std::vector<tk::Obj> rows;
    std::string wanted;
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (!chosen[shown[row]]) continue;
      rows.emplace_back(std::to_string(row));
      wanted += (wanted.empty() ? "" : " ") + std::to_string(row);
    }
    // Setting the selection announces a change of it, which comes back here: only a real
    // change is set, so that the second time finds nothing to do.
    if (interp->call({kList, "selection"}).str() != wanted) {
      interp->call({kList, "selection", "set", tk::Obj::list(rows)});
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

std::vector<std::size_t> ask_programs(tk::Interp& interp, tk::OffThreadCalls& calls,
                                      const std::string& title,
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
  interp.create_command("::tessarin::programs::icons_shown", [state](const auto&) {
    if (state->icons) state->icons->list_mapped();
    return std::string();
  });
  interp.create_command("::tessarin::programs::icons_moved", [state](const auto&) {
    if (state->icons) state->icons->view_changed();
    return std::string();
  });
  // Each row as high as its icon or its text, with a little room, at the display's scale.
  const ScreenSizes sizes(interp);
  const tk::Obj font = interp.call({"ttk::style", "lookup", "Treeview", "-font"});
  const std::string font_name = font.str().empty() ? "TkDefaultFont" : font.str();
  const int line = tk::to_int(interp.call({"font", "metrics", font_name, "-linespace"}).str());
  use_icon_rows(interp, kProgramsStyle, sizes.px(2));
  interp.call({"ttk::style", "configure", kProgramsStyle, "-rowheight",
               std::max(row_icon_size(sizes.scale()), line) + sizes.px(4)});
  const int width =
      56 * tk::to_int(interp.call({"font", "measure", font_name, "-displayof", ".", "0"}).str());
  state->icons = std::make_unique<RowIcons>(
      interp, calls, system_icon_finder(), DialogState::kList, "", sizes.scale(),
      [state = state.get()]() -> const std::vector<LaunchItem>& { return state->shown_items; });
  const std::vector<tk::Obj> words = {
      "title",  title,
      "find",   texts::kProgramsFindCaption,
      "hint",   texts::kProgramsHint,
      "add",    texts::kProgramsAdd,
      "cancel", texts::kCancel,
      "style",  kProgramsStyle,
      "width",  width,
  };
  const std::string answer = interp
                                 .call({"::tessarin::programs::dialog", tk::Obj::list(words),
                                        std::to_string(ScreenSizes(interp).scale())})
                                 .str();
  state->icons.reset();  // no lookup answers a dialog that is gone
  std::vector<std::size_t> chosen;
  if (answer != "ok") return chosen;
  for (std::size_t i = 0; i < programs.size(); ++i) {
    if (state->chosen[i] && !programs[i].in_list) chosen.push_back(i);
  }
  return chosen;
}

}  // namespace tessarin
