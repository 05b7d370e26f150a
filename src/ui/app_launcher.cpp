// The main window as a view of the list: rows, selection, detail panel and launch mode.
#include "ui/app_launcher.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/texts.h"
#include "model/item_rules.h"

namespace tessarin {

namespace {

// The colour of the list frame's title while the list is not saved.
constexpr const char* kUnsavedColour = "#b00000";

std::string bound_name(const char* field) {
  return std::string("::tessarin::") + field;
}

}  // namespace

// Reads and writes the two files in folder through the Launcher it starts.
AppLauncher::AppLauncher(tk::Interp& interp, Dialogs& dialogs, Opener& opener, DropSource& drops,
                         const std::filesystem::path& folder)
    : interp(interp),
      single_click_launch_var(interp, bound_name("single_click_launch_var")),
      status_var(interp, bound_name("status_var")),
      detail_name_var(interp, bound_name("detail_name_var")),
      detail_type_var(interp, bound_name("detail_type_var")),
      detail_path_var(interp, bound_name("detail_path_var")),
      drop_hint_var(interp, bound_name("drop_hint_var")),
      sizes_(interp),
      off_thread_calls_(interp) {
  interp.eval_fixed("namespace eval ::tessarin {}");
  interp.call({"wm", "title", ".", std::string("Tessarin ") + kProjectAddress});
  sizes_.size_main_window(680, 660, 640, 580);
  single_click_launch_var.set(1);
  status_var.set(texts::kStatusSingleClick);
  detail_name_var.set(texts::kNothingSelectedName);
  detail_type_var.set(texts::kNothingSelectedValue);
  detail_path_var.set(texts::kNothingSelectedValue);
  drop_hint_var.set(texts::kDropHint);
  _build_ui(opener);
  list_frame_foreground_ = interp.call({list_frame, "cget", "-foreground"}).str();
  _enable_drops(drops);
  launcher_ = std::make_unique<Launcher>(dialogs, opener, *this, folder);
  launcher_->start();
}

AppLauncher::~AppLauncher() {
  if (!find_timer_.empty()) interp.call({"after", "cancel", find_timer_});
}

std::optional<int> AppLauncher::selected_row() {
  const auto selected = interp.split_list(interp.call({listbox, "curselection"}).str());
  if (!selected || selected->empty()) return std::nullopt;
  return std::stoi(selected->front());
}

void AppLauncher::show_items(const std::vector<LaunchItem>& items, std::optional<int> select) {
  interp.call({listbox, "delete", 0, "end"});
  if (!items.empty()) {
    std::vector<tk::Obj> insert = {listbox, "insert", "end"};
    insert.reserve(items.size() + 3);
    for (const LaunchItem& item : items) insert.emplace_back(make_display_text(item));
    interp.call(insert);
  }
  if (select) {
    select_row(*select);
  } else {
    update_detail();
  }
}

void AppLauncher::select_row(int row) {
  interp.call({listbox, "selection", "clear", 0, "end"});
  interp.call({listbox, "selection", "set", row});
  interp.call({listbox, "activate", row});
  interp.call({listbox, "see", row});
  update_detail();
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

void AppLauncher::schedule_pending_drops() {
  interp.call({"after", "idle", "::tessarin::process_pending_drops"});
}

void AppLauncher::run_off_window_thread(std::function<Status()> call,
                                        std::function<void(Status)> answer) {
  // Written by the call's thread before its answer is queued, read here after.
  auto result = std::make_shared<Status>();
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

void AppLauncher::update_detail() {
  // Before the list's logic has started, nothing can be selected.
  const std::optional<SelectedItem> selected =
      launcher_ ? launcher_->get_selected_item() : std::nullopt;
  if (!selected) {
    detail_name_var.set(texts::kNothingSelectedName);
    detail_type_var.set(texts::kNothingSelectedValue);
    detail_path_var.set(texts::kNothingSelectedValue);
    return;
  }
  detail_name_var.set(selected->item.name);
  detail_type_var.set(std::string(get_type_text(selected->item.type)));
  detail_path_var.set(selected->item.path);
}

int AppLauncher::nearest_row(int y) {
  return std::stoi(interp.call({listbox, "nearest", y}).str());
}

}  // namespace tessarin
