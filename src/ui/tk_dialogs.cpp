// The dialogs drawn by Tk: message boxes, the text prompt and the file dialog, modal over the
// main window.
#include "ui/tk_dialogs.h"

#include <sstream>
#include <string>

#include "ui/programs_dialog.h"
#include "ui/screen_sizes.h"

namespace tessarin {

namespace {

// A modal text prompt centred over the main window. Every text arrives as an argument; the
// answer is {ok value} or {cancel}. Its margins are given in 96-DPI pixels and grown by scale, the
// display's, as the main window's are. A prompt destroyed from outside (the main window closed
// while it waits) answers cancel instead of waiting for ever.
constexpr const char* kPromptProc = R"tcl(
# Whether the prompt no longer exists; once the main window is gone Tk refuses even to tell.
proc ::tessarin::prompt_gone {w} {
    expr {[catch {winfo exists $w} exists] || !$exists}
}
proc ::tessarin::prompt {title prompt initial scale} {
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
    entry $w.entry -width 48
    $w.entry insert 0 $initial
    $w.entry selection range 0 end
    $w.entry icursor end
    frame $w.buttons
    button $w.buttons.ok -text "确定" -width 8 -command [list set ::tessarin::prompt_answer ok]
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
    focus $w.entry
    vwait ::tessarin::prompt_answer
    if {[::tessarin::prompt_gone $w]} {return [list cancel]}
    set value [$w.entry get]
    catch {grab release $w}
    destroy $w
    if {$previous_focus ne "" && [winfo exists $previous_focus]} {focus $previous_focus}
    if {$::tessarin::prompt_answer eq "ok"} {return [list ok $value]}
    return [list cancel]
}
)tcl";

// "*.exe *.lnk" as tk_getOpenFile's extension list {.exe .lnk}; "*" and "*.*" as "*".
tk::Obj extensions_of(const std::string& patterns) {
  std::vector<tk::Obj> extensions;
  std::istringstream words(patterns);
  std::string word;
  while (words >> word) {
    if (word == "*" || word == "*.*") {
      extensions.emplace_back("*");
    } else if (word.starts_with("*.")) {
      extensions.emplace_back(word.substr(1));
    } else {
      extensions.emplace_back(word);
    }
  }
  return tk::Obj::list(extensions);
}

}  // namespace

TkDialogs::TkDialogs(tk::Interp& interp) : interp_(interp) {
  interp_.eval_fixed("namespace eval ::tessarin {}");
  interp_.eval_fixed(kPromptProc);
}

std::string TkDialogs::message_box(const std::string& title, const std::string& text,
                                   const char* icon, const char* type) {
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

Answer TkDialogs::ask_yes_no_cancel(const std::string& title, const std::string& text) {
  const std::string answer = message_box(title, text, "question", "yesnocancel");
  if (answer == "yes") return Answer::yes;
  if (answer == "no") return Answer::no;
  return Answer::cancel;
}

std::optional<std::string> TkDialogs::ask_string(const std::string& title,
                                                 const std::string& prompt,
                                                 const std::optional<std::string>& initial) {
  const tk::Obj answer =
      interp_.call({"::tessarin::prompt", title, prompt, initial.value_or(std::string()),
                    std::to_string(ScreenSizes(interp_).scale())});
  const auto parts = interp_.split_list(answer.str());
  if (!parts || parts->size() != 2 || parts->front() != "ok") return std::nullopt;
  return parts->back();
}

tk::Obj TkDialogs::open_file_dialog(const std::string& title,
                                    const std::vector<FileFilter>& filters, bool multiple) {
  std::vector<tk::Obj> types;
  for (const FileFilter& filter : filters) {
    types.push_back(tk::Obj::list({filter.label, extensions_of(filter.patterns)}));
  }
  return interp_.call({"tk_getOpenFile", "-parent", ".", "-title", title, "-filetypes",
                       tk::Obj::list(types), "-multiple", multiple ? 1 : 0});
}

std::optional<std::string> TkDialogs::ask_open_file(const std::string& title,
                                                    const std::vector<FileFilter>& filters) {
  const std::string path = open_file_dialog(title, filters, false).str();
  if (path.empty()) return std::nullopt;
  return path;
}

// With -multiple the dialog answers a list of paths, empty when cancelled.
std::vector<std::string> TkDialogs::ask_open_files(const std::string& title,
                                                   const std::vector<FileFilter>& filters) {
  return interp_.split_list(open_file_dialog(title, filters, true).str())
      .value_or(std::vector<std::string>());
}

std::vector<std::size_t> TkDialogs::ask_programs(const std::string& title,
                                                const std::vector<ProgramChoice>& programs) {
  return tessarin::ask_programs(interp_, title, programs);
}

}  // namespace tessarin
