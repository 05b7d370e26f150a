// The main window as a view of the list: rows, selection, detail panel and launch mode.
#include "ui/app_launcher.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "app/texts.h"
#include "model/item_rules.h"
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
                         platform::DropSource& drops, const std::filesystem::path& folder)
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
  _build_ui();
  list_frame_foreground_ = interp.call({list_frame, "cget", "-foreground"}).str();
  // The pop-up menu and the drop target are made once the event loop is first idle, right after
  // the window is mapped and before any event reaches it: the first window shows neither, and
  // registering a drop target makes the window exist, which before it is mapped means making it
  // again inside its frame (on Windows one more window of the system's, moved and drawn again).
  finish_window_ = [this, &opener, &drops] {
    this->interp.eval_fixed("after cancel ::tessarin::finish_window");
    _build_menu(opener);
    trace_start_step("menu");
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
    interp.call({"place", "forget", empty_hint});
  } else {
    interp.call(
        {"place", empty_hint, "-in", listbox, "-relx", "0.5", "-rely", "0.5", "-anchor", "center"});
  }
  if (select) {
    select_row(*select);
  } else {
    update_detail();
  }
}

void AppLauncher::show_summon_key(const std::string& chord) {
  empty_hint_var.set(texts::empty_list_hint(chord));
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

void AppLauncher::update_detail() {
  // Before the list's logic has started, nothing can be selected.
  const std::optional<SelectedItem> selected =
      launcher_ ? launcher_->get_selected_item() : std::nullopt;
  if (selected) {
    detail_name_var.set(selected->item.name);
    detail_type_var.set(std::string(get_type_text(selected->item.type)));
    detail_path_var.set(selected->item.path);
  } else {
    detail_name_var.set(texts::kNothingSelectedName);
    detail_type_var.set(texts::kNothingSelectedValue);
    detail_path_var.set(texts::kNothingSelectedValue);
  }
  fit_detail_values();
}

void AppLauncher::fit_detail_values() {
  const std::string inner = ".detail_box.detail_inner";
  const int inner_width = tk::to_int(interp.call({"winfo", "width", inner}).str());
  // The values' column starts where the captions' column ends.
  const auto cell = interp.split_list(interp.call({"grid", "bbox", inner, 1, 0}).str());
  const int column_x = cell && cell->size() == 4 ? tk::to_int(cell->at(0)) : 0;
  const std::vector<const tk::Variable*> variables = {&detail_name_var, &detail_type_var,
                                                      &detail_path_var};
  detail_shortened_.assign(detail_values.size(), false);
  for (std::size_t row = 0; row < detail_values.size() && row < variables.size(); ++row) {
    const std::string& label = detail_values[row];
    const std::string line = one_line(variables[row]->get());
    // Until the panel has its width (before the window is first shown), the whole line.
    if (inner_width <= 1) {
      interp.call({label, "configure", "-text", line});
      continue;
    }
    const tk::Obj font = interp.call({label, "cget", "-font"});
    const std::string shown =
        elide_middle(line, inner_width - column_x, [&](const std::string& text) {
          return tk::to_int(
              interp.call({"font", "measure", font, "-displayof", label, text}).str());
        });
    detail_shortened_[row] = shown != line;
    interp.call({label, "configure", "-text", shown});
  }
}

void AppLauncher::select_by_key(const std::string& key) {
  const int count = std::stoi(interp.call({listbox, "index", "end"}).str());
  if (count == 0) return;
  const int current = selected_row().value_or(0);
  int row = current;
  if (key == "home") {
    row = 0;
  } else if (key == "end") {
    row = count - 1;
  } else {
    // The list's view as fractions of its rows: from the first shown row to the end of the last
    // fully shown one.
    const auto view = interp.split_list(interp.call({listbox, "yview"}).str());
    const double shown = view && view->size() == 2
                             ? (tk::to_double(view->at(1)) - tk::to_double(view->at(0))) * count
                             : 1;
    const int page = std::max(1, static_cast<int>(std::lround(shown)) - 1);
    row = key == "page_up" ? current - page : current + page;
  }
  select_row(std::clamp(row, 0, count - 1));
}

int AppLauncher::nearest_row(int y) {
  return std::stoi(interp.call({listbox, "nearest", y}).str());
}

bool AppLauncher::pointer_on_row(int row, int x, int y) {
  if (row < 0 || x < 0 || y < 0 ||
      x >= tk::to_int(interp.call({"winfo", "width", listbox}).str()) ||
      y >= tk::to_int(interp.call({"winfo", "height", listbox}).str())) {
    return false;
  }
  // Above the last row, the nearest row is the one under the pointer.
  const int last = tk::to_int(interp.call({listbox, "index", "end"}).str()) - 1;
  if (row < last) return true;
  // The last row's box: its text's height and the selection's border below it.
  const auto box = interp.split_list(interp.call({listbox, "bbox", row}).str());
  if (!box || box->size() != 4) return false;
  const int border = tk::to_int(interp.call({listbox, "cget", "-selectborderwidth"}).str());
  return y < tk::to_int(box->at(1)) + tk::to_int(box->at(3)) + border;
}

}  // namespace tessarin
