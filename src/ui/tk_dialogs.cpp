// The dialogs drawn by Tk: message boxes, the text prompt and the file dialog, modal over the
// main window.
#include "ui/tk_dialogs.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "platform/desktop/file_chooser.h"
#include "ui/programs_dialog.h"
#include "ui/screen_sizes.h"

namespace tessarin {

namespace {

// A modal text prompt centred over the main window. Every text arrives as an argument; the
// answer is {ok value} or {cancel}. Its margins are given in 96-DPI pixels and grown by scale, the
// display's, as the main window's are. A prompt destroyed from outside (the main window closed
// while it waits) answers cancel instead of waiting for ever. Its entry behaves as the systems'
// text fields do: Ctrl+A selects everything (on X11 Tk's entry moves to the line's start instead),
// Ctrl+Z takes back the last change and Ctrl+Y (Ctrl+Shift+Z on X11) does it again, which Tk's
// entry cannot do by itself, and a right click shows 撤销, 剪切, 复制, 粘贴 and 全选 in the order
// of menu_labels.
constexpr const char* kPromptProc = R"tcl(
# Whether the prompt no longer exists; once the main window is gone Tk refuses even to tell.
proc ::tessarin::prompt_gone {w} {
    expr {[catch {winfo exists $w} exists] || !$exists}
}
# The entry's past values: every change pushes the value before it on the undo stack and empties
# the redo stack, unless it is an undo or redo itself.
proc ::tessarin::prompt_changed {args} {
    variable prompt_history
    set now $::tessarin::prompt_text
    if {!$prompt_history(replaying) && $now ne $prompt_history(last)} {
        lappend prompt_history(undo) $prompt_history(last)
        set prompt_history(redo) {}
    }
    set prompt_history(last) $now
}
# Moves one value from the stack named from onto the stack named to and shows it in entry.
proc ::tessarin::prompt_step {entry from to} {
    variable prompt_history
    if {![llength $prompt_history($from)]} return
    set value [lindex $prompt_history($from) end]
    set prompt_history($from) [lrange $prompt_history($from) 0 end-1]
    lappend prompt_history($to) $prompt_history(last)
    set prompt_history(replaying) 1
    set ::tessarin::prompt_text $value
    set prompt_history(replaying) 0
    $entry selection clear
    $entry icursor end
}
proc ::tessarin::prompt_select_all {entry} {
    $entry selection range 0 end
    $entry icursor end
}
# The edit menu at the pointer, each entry enabled only where it can act.
proc ::tessarin::prompt_menu {entry x y} {
    variable prompt_history
    set menu [winfo toplevel $entry].edit_menu
    set selected [$entry selection present]
    set clip [expr {![catch {clipboard get -displayof $entry}]}]
    foreach {index usable} [list 0 [llength $prompt_history(undo)] 2 $selected 3 $selected \
            4 $clip 6 [string length [$entry get]]] {
        $menu entryconfigure $index -state [expr {$usable ? "normal" : "disabled"}]
    }
    focus $entry
    tk_popup $menu $x $y
}
proc ::tessarin::prompt {title prompt initial scale menu_labels} {
    set w .tessarin_prompt
    foreach {name pixels} {margin 12 gap 4 between 6} {
        set $name [expr {round($pixels * $scale)}]
    }
    catch {destroy $w}
    set ::tessarin::prompt_answer ""
    set previous_focus [focus]
    toplevel $w
    wm withdraw $w
    wm title $w $title
    wm transient $w .
    wm resizable $w 0 0
    wm protocol $w WM_DELETE_WINDOW [list set ::tessarin::prompt_answer cancel]
    label $w.prompt -text $prompt -anchor w -justify left
    variable prompt_history
    array set prompt_history [list undo {} redo {} last $initial replaying 0]
    set ::tessarin::prompt_text $initial
    entry $w.entry -width 48 -textvariable ::tessarin::prompt_text
    trace remove variable ::tessarin::prompt_text write ::tessarin::prompt_changed
    trace add variable ::tessarin::prompt_text write ::tessarin::prompt_changed
    $w.entry selection range 0 end
    $w.entry icursor end
    foreach sequence {<Control-Key-a> <Control-Lock-Key-A>} {
        bind $w.entry $sequence {::tessarin::prompt_select_all %W; break}
    }
    bind $w.entry <<Undo>> {::tessarin::prompt_step %W undo redo; break}
    bind $w.entry <<Redo>> {::tessarin::prompt_step %W redo undo; break}
    bind $w.entry <<ContextMenu>> {::tessarin::prompt_menu %W %X %Y; break}
    menu $w.edit_menu -tearoff 0
    lassign $menu_labels undo cut copy paste select_all
    $w.edit_menu add command -label $undo -command [list ::tessarin::prompt_step $w.entry undo redo]
    $w.edit_menu add separator
    $w.edit_menu add command -label $cut -command [list event generate $w.entry <<Cut>>]
    $w.edit_menu add command -label $copy -command [list event generate $w.entry <<Copy>>]
    $w.edit_menu add command -label $paste -command [list event generate $w.entry <<Paste>>]
    $w.edit_menu add separator
    $w.edit_menu add command -label $select_all -command [list ::tessarin::prompt_select_all $w.entry]
    frame $w.buttons
    button $w.buttons.ok -text "确定" -width 8 -default active \
        -command [list set ::tessarin::prompt_answer ok]
    button $w.buttons.cancel -text "取消" -width 8 -command [list set ::tessarin::prompt_answer cancel]
    pack $w.prompt -fill x -padx $margin -pady [list $margin $gap]
    pack $w.entry -fill x -padx $margin -pady $gap
    pack $w.buttons -pady [list $gap $margin]
    pack $w.buttons.ok $w.buttons.cancel -side left -padx $between
    bind $w <Return> [list set ::tessarin::prompt_answer ok]
    bind $w <KP_Enter> [list set ::tessarin::prompt_answer ok]
    bind $w <Escape> [list set ::tessarin::prompt_answer cancel]
    bind $w <Destroy> {
        if {"%W" eq ".tessarin_prompt" && $::tessarin::prompt_answer eq ""} {
            set ::tessarin::prompt_answer cancel
        }
    }
    ::tk::PlaceWindow $w widget .
    if {[catch {tkwait visibility $w}] || [::tessarin::prompt_gone $w]} {return [list cancel]}
    catch {grab $w}
    # Shown while another program may be in front: it takes the keyboard and comes up.
    raise $w
    focus -force $w.entry
    vwait ::tessarin::prompt_answer
    if {[::tessarin::prompt_gone $w]} {return [list cancel]}
    set value [$w.entry get]
    catch {grab release $w}
    destroy $w
    trace remove variable ::tessarin::prompt_text write ::tessarin::prompt_changed
    if {$previous_focus ne "" && [winfo exists $previous_focus]} {focus $previous_focus}
    if {$::tessarin::prompt_answer eq "ok"} {return [list ok $value]}
    return [list cancel]
}
)tcl";

// On X11 Tk draws the message boxes itself, naming their buttons from its message catalogue for
// the user's locale; the Chinese catalogue names "Yes" 确定 and "No" 取消, so a yes/no/cancel box
// would read 确定 / 取消 / 取消, and other locales would put English buttons under Chinese texts.
// The buttons get the program's own names in every locale the catalogue looks in, before Tk's
// own entries. Tk places the labels in the ::tk namespace, so they are set from there.
void name_message_box_buttons(tk::Interp& interp) {
  const auto locales = tk::Interp::split_list(interp.eval_fixed("::msgcat::mcpreferences").str());
  const std::pair<const char*, const char*> names[] = {
      {"&OK", texts::kOk}, {"&Cancel", texts::kCancel}, {"&Yes", texts::kYes}, {"&No", texts::kNo}};
  for (const std::string& locale : locales.value_or(std::vector<std::string>{""})) {
    for (const auto& [label, name] : names) {
      interp.call({"namespace", "inscope", "::tk", "::msgcat::mcset", locale, label,
                   std::string("&") + name});
    }
  }
}

// On X11 a message box is as wide as its message, and the window manager shortens a title that
// is longer to its first character or two ("拖…"). Before the box is placed (idle callbacks run
// while Tk measures it), it is given room for its title beside the frame's own buttons.
constexpr const char* kMessageBoxTitleRoom = R"tcl(
proc ::tessarin::give_title_room {w title frame_buttons} {
    if {[winfo exists $w]} {
        wm minsize $w [expr {[font measure TkDefaultFont $title] + $frame_buttons}] 1
    }
}
)tcl";

// Tk's own file dialog (X11) opens small: once it exists it is given a size in 96-DPI pixels
// grown by the display's scale, as the main window's is.
constexpr const char* kSizeFileDialogProc = R"tcl(
proc ::tessarin::size_file_dialog {width height tries} {
    set w .__tk_filedialog
    if {![winfo exists $w]} {
        if {$tries < 100} {
            after 20 [list ::tessarin::size_file_dialog $width $height [incr tries]]
        }
        return
    }
    wm geometry $w ${width}x${height}
}
)tcl";

// The patterns of "*.exe *.lnk" one by one; "*.*" as "*".
std::vector<std::string> patterns_of(const std::string& patterns) {
  std::vector<std::string> words;
  std::istringstream in(patterns);
  std::string word;
  while (in >> word) words.push_back(word == "*.*" ? "*" : word);
  return words;
}

// "*.exe *.lnk" as tk_getOpenFile's extension list {.exe .lnk}; "*" and "*.*" as "*".
tk::Obj extensions_of(const std::string& patterns) {
  // An empty pattern string leaves this vector empty, so the filter then gets an empty extension
  // list.
  std::vector<tk::Obj> extensions;
  std::istringstream words(patterns);
  std::string word;
  // Extraction splits on any run of whitespace, so doubled or trailing spaces add no empty
  // extension.
  while (words >> word) {
    // This test has to come before the next one: "*.*" also starts with "*." and would otherwise
    // be cut to ".*", which no longer means every file.
    if (word == "*" || word == "*.*") {
      extensions.emplace_back("*");
    } else if (word.starts_with("*.")) {
      // Only the star is dropped and the dot stays, so "*.lnk" becomes ".lnk" and "*.tar.gz"
      // becomes ".tar.gz".
      extensions.emplace_back(word.substr(1));
    } else {
      // A word in another form, such as a bare ".exe", goes to Tk as it stands.
      extensions.emplace_back(word);
    }
  }
  return tk::Obj::list(extensions);
}

}  // namespace

TkDialogs::TkDialogs(tk::Interp& interp) : interp_(interp), calls_(interp) {
  interp_.eval_fixed("namespace eval ::tessarin {}");
  interp_.eval_fixed(kPromptProc);
  drawn_by_tk_ = interp_.eval_fixed("tk windowingsystem").str() == "x11";
  if (drawn_by_tk_) {
    interp_.eval_fixed("package require msgcat");
    name_message_box_buttons(interp_);
    interp_.eval_fixed(kMessageBoxTitleRoom);
  }
  // Tk's own file dialog asks its catalogue for this text with two blanks before "does", which
  // no translation of Tk 8.6 has: it showed in English. Set for the root locale, it is Chinese
  // whatever the system's locale is.
  interp_.call({"namespace", "eval", "::tk",
                tk::Obj::list({"::msgcat::mcset", "", "File \"%1$s\"  does not exist.",
                               texts::kTkFileDoesNotExist})});
  interp_.eval_fixed(kSizeFileDialogProc);
}

std::string TkDialogs::message_box(const std::string& title, const std::string& text,
                                   const char* icon, const char* type) {
  // The window frame's icon, its three buttons and the gaps beside the title, at 96 DPI.
  constexpr int kFrameButtons = 140;
  if (drawn_by_tk_) {
    // Tk names the box of the main window so.
    interp_.call({"after", "idle",
                  tk::Obj::list({"::tessarin::give_title_room", ".__tk__messagebox", title,
                                 ScreenSizes(interp_).px(kFrameButtons)})});
  }
  return interp_
      .call({"tk_messageBox", "-parent", ".", "-title", title, "-message", text, "-icon", icon,
             "-type", type})
      .str();
}

void TkDialogs::show_info(const std::string& title, const std::string& text) {
  message_box(title, text, "info", "ok");
}

void TkDialogs::show_error(const std::string& title, const std::string& text) {
  message_box(title, text, "error", "ok");
}

bool TkDialogs::ask_yes_no(const std::string& title, const std::string& text) {
  return message_box(title, text, "question", "yesno") == "yes";
}

// Whatever is neither "yes" nor "no" counts as cancel, so an unexpected answer never passes for a
// decision.
Answer TkDialogs::ask_yes_no_cancel(const std::string& title, const std::string& text) {
  const std::string answer = message_box(title, text, "question", "yesnocancel");
  if (answer == "yes") return Answer::yes;
  if (answer == "no") return Answer::no;
  return Answer::cancel;
}

std::optional<std::string> TkDialogs::ask_string(const std::string& title,
                                                 const std::string& prompt,
                                                 const std::optional<std::string>& initial) {
  const tk::Obj answer = interp_.call(
      {"::tessarin::prompt", title, prompt, initial.value_or(std::string()),
       std::to_string(ScreenSizes(interp_).scale()),
       tk::Obj::list({texts::kUndo, texts::kCut, texts::kCopy, texts::kPaste, texts::kSelectAll})});
  const auto parts = interp_.split_list(answer.str());
  if (!parts || parts->size() != 2 || parts->front() != "ok") return std::nullopt;
  return parts->back();
}

std::vector<std::string> TkDialogs::choose_files(const std::string& title,
                                                 const std::vector<FileFilter>& filters,
                                                 bool multiple) {
  const std::string folder = platform::file_dialog_start_folder();
  if (platform::has_desktop_file_chooser() && !desktop_chooser_failed_) {
    platform::FileChooserRequest request{.parent_window = parent_window_id(),
                                         .title = title,
                                         .filters = {},
                                         .multiple = multiple,
                                         .folder = folder};
    for (const FileFilter& filter : filters) {
      request.filters.push_back({filter.label, patterns_of(filter.patterns)});
    }
    const platform::FileChooserAnswer answer = ask_desktop_chooser(request);
    if (answer.outcome != platform::FileChooserAnswer::Outcome::unavailable) return answer.paths;
    // Not asked again in this run: a desktop without one would keep the user waiting each time.
    desktop_chooser_failed_ = true;
  }
  std::vector<tk::Obj> types;
  for (const FileFilter& filter : filters) {
    types.push_back(tk::Obj::list({filter.label, extensions_of(filter.patterns)}));
  }
  std::vector<tk::Obj> command = {
      "tk_getOpenFile", "-parent",       ".", "-title", title, "-filetypes", tk::Obj::list(types),
      "-multiple",      multiple ? 1 : 0};
  if (!folder.empty()) {
    command.insert(command.end(), {"-initialdir", folder});
  }
  const ScreenSizes sizes(interp_);
  interp_.call({"after", "idle",
                tk::Obj::list({"::tessarin::size_file_dialog", sizes.px(640), sizes.px(440), 0})});
  const std::string chosen = interp_.call(command).str();
  // With -multiple the dialog answers a list of paths, empty when cancelled.
  if (multiple) return interp_.split_list(chosen).value_or(std::vector<std::string>());
  if (chosen.empty()) return {};
  return {chosen};
}

// The desktop's name of the main window: its frame's X window id in hex, without "0x".
std::string TkDialogs::parent_window_id() {
  std::string id = interp_.call({"wm", "frame", "."}).str();
  if (id.starts_with("0x")) id.erase(0, 2);
  return "x11:" + id;
}

// Runs the dialog off the window's thread and the event loop until it has answered, as Tk's own
// dialogs run it while they wait.
platform::FileChooserAnswer TkDialogs::ask_desktop_chooser(
    const platform::FileChooserRequest& request) {
  struct Wait {
    platform::FileChooserAnswer answer;
    bool done = false;
  };
  // Shared with the call's thread, which may outlive a wait that ends early.
  auto wait = std::make_shared<Wait>();
  auto answer = std::make_shared<platform::FileChooserAnswer>();
  const std::string done_var = "::tessarin::file_chooser_done";
  calls_.run([request, answer] { *answer = platform::choose_files_on_desktop(request); },
             [this, wait, answer, done_var] {
               wait->answer = *answer;
               wait->done = true;
               interp_.set_var(done_var, 1);
             });
  while (!wait->done) interp_.call({"vwait", done_var});
  return wait->answer;
}

std::optional<std::string> TkDialogs::ask_open_file(const std::string& title,
                                                    const std::vector<FileFilter>& filters) {
  std::vector<std::string> paths = choose_files(title, filters, false);
  if (paths.empty() || paths.front().empty()) return std::nullopt;
  return paths.front();
}

std::vector<std::string> TkDialogs::ask_open_files(const std::string& title,
                                                   const std::vector<FileFilter>& filters) {
  return choose_files(title, filters, true);
}

std::vector<std::size_t> TkDialogs::ask_programs(const std::string& title,
                                                 const std::vector<ProgramChoice>& programs) {
  return tessarin::ask_programs(interp_, title, programs);
}

}  // namespace tessarin
