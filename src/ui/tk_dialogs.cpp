// The dialogs drawn by Tk: message boxes, the text prompt and the file dialog, modal over the
// main window.
#include "ui/tk_dialogs.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/file_chooser.h"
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

TkDialogs::TkDialogs(tk::Interp& interp) : interp_(interp), calls_(interp) {
  interp_.eval_fixed("namespace eval ::tessarin {}");
  interp_.eval_fixed(kPromptProc);
  interp_.eval_fixed(kSizeFileDialogProc);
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
