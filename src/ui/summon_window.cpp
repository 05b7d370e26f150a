// The summon loop: the hotkey brings the window forward ready for typing, and a summoned window
// goes back after an open, on Escape, or on the hotkey again.
#include "ui/summon_window.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/texts.h"
#include "platform/base/paths.h"
#include "platform/desktop/autostart.h"
#include "platform/desktop/keyboard_focus.h"
#include "platform/desktop/window_place.h"
#include "platform/files/data_folder.h"
#include "ui/folder_claim_window.h"
#include "ui/keyboard_home.h"
#include "ui/settings_dialog.h"
#include "ui/start_trace.h"

namespace tessarin {

namespace {

// The list this window shows, as a start at log-in names it: the data folder's when the program
// runs there (however it was started), else the one in the working directory.
platform::LoginList login_list_here() {
  std::error_code error;
  // A working folder that was removed meanwhile gives no folder: the entry is then refused.
  const std::filesystem::path here = std::filesystem::current_path(error);
  if (error) return {false, {}};
  const std::filesystem::path data = platform::find_user_data_folder();
  if (!data.empty() && std::filesystem::equivalent(here, data, error)) return {true, {}};
  return {false, here};
}

// Focuses the list of a window just brought forward, once it is mapped: a window that was
// minimised is mapped by the window manager a moment after it is asked to be.
constexpr const char* kFocusWhenMapped = R"tcl(
proc ::tessarin::summon_focus {list} {
    if {[grab current .] ne ""} return
    if {[winfo ismapped .]} {
        focus -force $list
    } else {
        set ::tessarin::summon_focus_pending $list
    }
}
proc ::tessarin::summon_mapped {w} {
    if {$w ne "." || ![info exists ::tessarin::summon_focus_pending]} return
    set list $::tessarin::summon_focus_pending
    unset ::tessarin::summon_focus_pending
    if {[grab current .] eq ""} {focus -force $list}
}
bind . <Map> {+::tessarin::summon_mapped %W}
# The focus may have left for another program. Tk reports a key grab (the hotkey's own press
# among them) as a loss of focus too, so the check asks the system.
bind . <FocusOut> {+
    after cancel ::tessarin::summon_check_focus
    after idle ::tessarin::summon_check_focus
}
)tcl";

}  // namespace

SummonWindow::SummonWindow(tk::Interp& interp, AppLauncher& window, Dialogs& dialogs)
    : interp_(interp),
      window_(window),
      dialogs_(dialogs),
      options_file_(window.launcher().item_file().parent_path() / kOptionsFileName),
      options_(load_options(options_file_, &options_too_large_)) {
  window_.launcher().set_find_options(options_.find);
  interp_.create_command("::tessarin::open_settings", [this](const auto&) {
    open_settings();
    return std::string();
  });
  interp_.create_command("::tessarin::summon_check_focus", [this](const auto&) {
    if (interp_.main_window_exists() && !platform::program_has_keyboard_focus(interp_)) {
      handle(SummonEvent::focus_lost);
    }
    return std::string();
  });
  interp_.create_command("::tessarin::summon_let_go", [this](const auto& args) {
    if (!args.empty() && args.front() == ".") let_go();
    return std::string();
  });
  interp_.eval_fixed(kFocusWhenMapped);
  keep_keyboard_home(interp_, window_.listbox);
  interp_.eval_fixed(R"(bind . <Destroy> {+::tessarin::summon_let_go %W})");
  interp_.eval_fixed("bind . <Control-comma> ::tessarin::open_settings");
  window_.add_menu_entry({});
  window_.add_menu_entry({texts::kSettingsMenuEntry, "::tessarin::open_settings", "Ctrl+,"});
  // And a button at the mode row's right end, for a user who knows neither the key nor the menu.
  const std::string settings_button = window_.mode_frame + ".settings";
  interp_.call({"button", settings_button, "-text", texts::kSettingsMenuEntry, "-command",
                "::tessarin::open_settings"});
  interp_.call({"pack", settings_button, "-side", "right"});

  // The open runs inside a command of the list: the window goes back once it has ended.
  interp_.create_command("::tessarin::summon_item_opened", [this](const auto&) {
    handle(SummonEvent::item_opened);
    return std::string();
  });
  window_.on_item_opened = [this] {
    interp_.eval_fixed(
        "after cancel ::tessarin::summon_item_opened; after idle ::tessarin::summon_item_opened");
  };
  window_.on_escape_without_find = [this] { handle(SummonEvent::escape_without_find); };

  // The window's close button hides the window where the tray can bring it back. Before the tray
  // is taken, a close takes it first, so that the answer is the same as later.
  interp_.create_command("::tessarin::close_window", [this](const auto&) {
    take_system_parts();
    if (options_.close_to_tray && tray_shown()) {
      send_back();
    } else {
      window_.request_close();
    }
    return std::string();
  });
  trace_start_step("options and settings entry");
  // Nothing the first window shows needs them: taken once the event loop is idle for the first
  // time (the window mapped and laid out), or earlier by whatever needs them.
  interp_.create_command("::tessarin::take_summon_parts", [this](const auto&) {
    take_system_parts();
    return std::string();
  });
  interp_.eval_fixed("after idle ::tessarin::take_summon_parts");
}

void SummonWindow::take_system_parts() {
  if (parts_taken_ || !interp_.main_window_exists()) return;
  parts_taken_ = true;
  interp_.eval_fixed("after cancel ::tessarin::take_summon_parts");
  hotkey_ = platform::make_global_hotkey(
      interp_, [this] { handle(SummonEvent::hotkey); },
      {.purpose = texts::kHotkeyPurpose,
       .on_refused = [this](const platform::Status& refused) { tell_refused(refused); },
       // The portal's answer came: the chord is taken now, unless 设置 is open (it takes the
       // chord when it closes).
       .on_answer =
           [this] {
             if (interp_.call({"winfo", "exists", ".tessarin_settings"}).str() != "1") {
               take_hotkey();
             }
           }});
  take_hotkey();
  trace_start_step("hotkey");
  tray_ = platform::make_tray(
      interp_,
      {// A click on the icon takes the focus from the window first: whether the window is
       // in front, shown and not covered by another program's, decides; a covered window is
       // raised. A window shown this way stays, as one fetched from the taskbar does.
       .toggle_window =
           [this] {
             const bool in_front = interp_.call({"wm", "state", "."}).str() == "normal" &&
                                   platform::main_window_in_front(interp_);
             handle(SummonEvent::brought_otherwise);
             if (in_front) {
               send_back();
             } else {
               bring_forward();
             }
           },
       .show_window =
           [this] {
             handle(SummonEvent::brought_otherwise);
             bring_forward();
           },
       // The dialog stands over the window: a hidden or covered window comes forward first.
       .open_settings =
           [this] {
             handle(SummonEvent::brought_otherwise);
             bring_forward();
             open_settings();
           },
       // A question about an unsaved list is asked over the window, brought forward for it.
       .quit =
           [this] {
             if (window_.launcher().unsaved()) {
               handle(SummonEvent::brought_otherwise);
               bring_forward();
             }
             window_.request_close();
           },
       .labels = {.show_window = texts::kTrayShowWindow,
                  .open_settings = texts::kTraySettings,
                  .quit = texts::kTrayQuit,
                  .tooltip = texts::kTrayTooltip}});
  trace_start_step("tray");
}

SummonWindow::~SummonWindow() {
  // The parts are never taken once this is gone.
  parts_taken_ = true;
  interp_.eval_fixed("after cancel ::tessarin::take_summon_parts");
  window_.on_item_opened = nullptr;
  window_.on_escape_without_find = nullptr;
  let_go();
}

void SummonWindow::let_go() {
  parts_taken_ = true;  // a window that is going takes nothing any more
  hotkey_.reset();
  tray_.reset();
}

void SummonWindow::handle(SummonEvent event) {
  if (!interp_.main_window_exists()) return;
  const bool in_front = event == SummonEvent::hotkey && window_in_front();
  switch (state_.handle(event, in_front, options_.hide_after_open)) {
    case SummonAction::none:
      break;
    case SummonAction::bring_forward:
      bring_forward();
      break;
    case SummonAction::send_back:
      send_back();
      break;
  }
}

// Tk's own [focus] is empty while the hotkey's grab lasts: the system is asked instead.
bool SummonWindow::window_in_front() {
  return interp_.call({"wm", "state", "."}).str() == "normal" &&
         platform::program_has_keyboard_focus(interp_);
}

// The list gets the keyboard focus with no find in progress, so that typing finds at once; a
// modal dialog that is open keeps the focus instead.
void SummonWindow::bring_forward() {
  window_.launcher().end_find();
  platform::move_to_current_workspace(interp_);
  bring_window_forward(interp_);
  interp_.call({"::tessarin::summon_focus", window_.listbox});
}

// A tray has shown the icon during this run (also one that started after the program): the
// icon can bring back a hidden window.
bool SummonWindow::tray_shown() const {
  return tray_ && tray_->seen_tray();
}

// Minimised, or hidden where the tray icon brings it back.
void SummonWindow::send_back() {
  if (window_.launcher().busy()) return;  // a dialog waits for the user over the window
  window_.launcher().end_find();
  interp_.call({"wm", tray_shown() ? "withdraw" : "iconify", "."});
}

void SummonWindow::take_hotkey() {
  window_.show_summon_key("");
  if (!hotkey_ || !hotkey_->offered() || options_.hotkey.empty()) {
    if (hotkey_) static_cast<void>(hotkey_->take({}));
    return;
  }
  const platform::Status taken = hotkey_->take(options_.hotkey);
  if (taken.ok()) {
    unavailable_hotkey_ = {};
    window_.show_summon_key(chord_text(options_.hotkey));
    return;
  }
  tell_refused(taken);
}

void SummonWindow::tell_refused(const platform::Status& taken) {
  window_.show_summon_key("");
  // The same chord refused again (after 设置, which lets go of it while open) is not told twice.
  if (options_.hotkey == unavailable_hotkey_) return;
  unavailable_hotkey_ = options_.hotkey;
  const std::string message =
      texts::hotkey_taken_message(chord_text(options_.hotkey), texts::reason_text(taken));
  interp_.create_command("::tessarin::tell_hotkey_taken", [this, message](const auto&) {
    dialogs_.show_info(texts::kNoticeTitle, message);
    return std::string();
  });
  interp_.eval_fixed("after idle ::tessarin::tell_hotkey_taken");
}

void SummonWindow::open_settings() {
  if (window_.launcher().busy() || !interp_.main_window_exists()) return;
  take_system_parts();  // the dialog offers what the hotkey and the tray can do
  if (interp_.call({"winfo", "exists", ".tessarin_settings"}).str() == "1") return;
  // The held chord would never reach the dialog while it records a new one.
  if (hotkey_) static_cast<void>(hotkey_->take({}));
  const platform::LoginList list = login_list_here();
  // Before the portal has answered, 设置 shows the advice for a desktop without global keys.
  const bool hotkey_offered = hotkey_ && hotkey_->offered();
  const SettingsChoice current{.hotkey = options_.hotkey,
                               .hide_after_open = options_.hide_after_open,
                               .start_at_login = platform::autostart_enabled(list),
                               .close_to_tray = options_.close_to_tray,
                               .find = options_.find};
  const auto choice = ask_settings(
      interp_, current,
      {.hotkey = hotkey_offered,
       .summon_command = hotkey_offered ? "" : platform::start_command(list),
       .tray = tray_shown(),
       .unavailable_hotkey = !options_.hotkey.empty() && options_.hotkey == unavailable_hotkey_});
  if (choice) {
    options_.hotkey = choice->hotkey;
    options_.hide_after_open = choice->hide_after_open;
    options_.close_to_tray = choice->close_to_tray;
    if (choice->find != options_.find) {
      options_.find = choice->find;
      window_.launcher().set_find_options(options_.find);
    }
    if (options_too_large_) {
      // Not read at start, so left as it is: the choice holds for this run only.
      dialogs_.show_error(texts::kSaveFailedTitle,
                          texts::too_large_file_message(platform::full_path_text(options_file_),
                                                        texts::kSmallFileLimitText) +
                              texts::kOptionsFileTooLarge);
    } else if (const platform::Status saved = write_options(options_file_, options_); !saved.ok()) {
      dialogs_.show_error(texts::kSaveFailedTitle,
                          texts::options_save_failed_message(
                              platform::full_path_text(options_file_), texts::reason_text(saved)));
    }
    if (choice->start_at_login != current.start_at_login) {
      const platform::AutostartChange set = platform::set_autostart(choice->start_at_login, list);
      if (set.refusal == platform::AutostartRefusal::program_gone) {
        dialogs_.show_error(texts::kErrorTitle, texts::autostart_program_gone_message(set.detail));
      } else if (set.refusal == platform::AutostartRefusal::unstartable_program) {
        dialogs_.show_error(texts::kErrorTitle,
                            texts::autostart_unstartable_message(set.status.reason, set.detail));
      } else if (!set.status.ok()) {
        dialogs_.show_error(texts::kErrorTitle,
                            texts::autostart_failed_message(texts::reason_text(set.status)));
      }
    }
  }
  if (interp_.main_window_exists()) take_hotkey();
}

}  // namespace tessarin
