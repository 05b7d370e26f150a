// The main window as a view of the list: rows, selection, detail panel and launch mode.
#include "ui/app_launcher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/texts.h"
#include "model/item_rules.h"
#include "platform/display/look.h"
#include "tk/numbers.h"
#include "ui/elided_text.h"
#include "ui/start_trace.h"

namespace tessarin {

namespace {

// The colour of the list frame's title while the list is not saved.
constexpr const char* kUnsavedColour = "#b00000";

std::string bound_name(const char* field) {
  return std::string("::tessarin::") + field;
}

}  // namespace

// Reads and writes the two files in folder through the Launcher it starts, and watches the item
// file for other writers from then on.
AppLauncher::AppLauncher(tk::Interp& interp, Dialogs& dialogs, platform::Opener& opener,
                         platform::DropSource& drops, const std::filesystem::path& folder,
                         IconFinder finder)
    : interp(interp),
      single_click_launch_var(interp, bound_name("single_click_launch_var")),
      status_var(interp, bound_name("status_var")),
      detail_name_var(interp, bound_name("detail_name_var")),
      detail_type_var(interp, bound_name("detail_type_var")),
      detail_path_var(interp, bound_name("detail_path_var")),
      drop_hint_var(interp, bound_name("drop_hint_var")),
      empty_hint_var(interp, bound_name("empty_hint_var")),
      sizes_(interp),
      off_thread_calls_(interp) {
  interp.eval_fixed("namespace eval ::tessarin {}");
  interp.call({"wm", "title", ".", std::string("Tessarin ") + kProjectAddress});
  sizes_.size_main_window(680, 660, 640, 580);
  trace_start_step("window placed");
  single_click_launch_var.set(1);
  status_var.set(texts::kStatusSingleClick);
  detail_name_var.set(texts::kNothingSelectedName);
  detail_type_var.set(texts::kNothingSelectedValue);
  detail_path_var.set(texts::kNothingSelectedValue);
  drop_hint_var.set(texts::kDropHint);
  empty_hint_var.set(texts::empty_list_hint(""));
  _build_ui(std::move(finder));
  list_frame_foreground_ = interp.call({list_frame, "cget", "-foreground"}).str();
  // The pop-up menu and the drop target are made once the event loop is first idle, right after
  // the window is mapped and before any event reaches it: the first window shows neither, and
  // registering a drop target makes the window exist, which before it is mapped means making it
  // again inside its frame (on Windows one more window of the system's, moved and drawn again).
  finish_window_ = [this, &opener, &drops] {
    this->interp.eval_fixed("after cancel ::tessarin::finish_window");
    _build_menu(opener);
    trace_start_step("menu");
    platform::show_program_icon(this->interp);
    trace_start_step("program icon");
    _enable_drops(drops);
    trace_start_step("drop target");
  };
  interp.create_command("::tessarin::finish_window", [this](const auto&) {
    _finish_window();
    return std::string();
  });
  interp.eval_fixed("after idle ::tessarin::finish_window");
  launcher_ = std::make_unique<Launcher>(dialogs, opener, *this, folder);
  launcher_->start();
  trace_start_step("list read and shown");
  item_file_watch_ = std::make_unique<platform::FileChangeWatch>(
      interp, launcher_->item_file(), [this] { launcher_->on_item_file_changed(); });
  trace_start_step("file watch");
  interp.create_command("::tessarin::close_window", [this](const auto&) {
    request_close();
    return std::string();
  });
  interp.eval_fixed("wm protocol . WM_DELETE_WINDOW ::tessarin::close_window");
}

AppLauncher::~AppLauncher() {
  interp.eval_fixed("after cancel ::tessarin::finish_window");
  if (!find_timer_.empty()) interp.call({"after", "cancel", find_timer_});
}

void AppLauncher::show_summon_key(const std::string& chord) {
  empty_hint_var.set(texts::empty_list_hint(chord));
}

// Cancels the timer of a find.
void AppLauncher::show_mode(bool single_click) {
  if (!find_timer_.empty()) {
    interp.call({"after", "cancel", find_timer_});
    find_timer_.clear();
  }
  single_click_launch_var.set(single_click ? 1 : 0);
  status_var.set(single_click ? texts::kStatusSingleClick : texts::kStatusEditMode);
}

// Restarts the timer that ends the find after a pause of 1.5 s.
void AppLauncher::show_find(const std::string& text, bool matched) {
  status_var.set(texts::find_status(text, matched));
  if (!find_timer_.empty()) interp.call({"after", "cancel", find_timer_});
  find_timer_ = interp.call({"after", 1500, "::tessarin::end_find"}).str();
}

// The list frame's title says so, in red, right above the rows that are not saved.
void AppLauncher::show_unsaved(bool unsaved) {
  interp.call({list_frame, "configure", "-text",
               unsaved ? texts::kListFrameTitleUnsaved : texts::kListFrameTitle, "-foreground",
               unsaved ? std::string(kUnsavedColour) : list_frame_foreground_});
}

// Destroys the main window, which ends the event loop.
void AppLauncher::request_close() {
  if (launcher_->may_close() && interp.main_window_exists()) interp.eval_fixed("destroy .");
}

void AppLauncher::schedule_pending_drops() {
  interp.call({"after", "idle", "::tessarin::process_pending_drops"});
}

void AppLauncher::run_off_window_thread(std::function<platform::Status()> call,
                                        std::function<void(platform::Status)> answer) {
  // Written by the call's thread before its answer is queued, read here after.
  auto result = std::make_shared<platform::Status>();
  off_thread_calls_.run([call = std::move(call), result] { *result = call(); },
                        [answer = std::move(answer), result] { answer(std::move(*result)); });
}

// Runs the event loop until nothing is waiting.
bool AppLauncher::let_events_run() {
  interp.eval_fixed("update");
  return interp.main_window_exists();
}

// Tk owns the clipboard from now on: on X11 other programs read it from this process while it
// runs; on Windows it is handed to the system's clipboard.
void AppLauncher::copy_text(const std::string& text) {
  interp.call({"clipboard", "clear"});
  interp.call({"clipboard", "append", "--", text});
}

void AppLauncher::_finish_window() {
  if (const auto finish = std::exchange(finish_window_, nullptr)) finish();
}

void AppLauncher::add_menu_entry(MenuEntry entry) {
  if (menu_built_) {
    _add_menu_entry(entry);
  } else {
    extra_menu_entries_.push_back(std::move(entry));
  }
}

void AppLauncher::item_opened() {
  if (on_item_opened) on_item_opened();
}

}  // namespace tessarin
