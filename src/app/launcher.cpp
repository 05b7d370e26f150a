// The list's state: start-up, saving, the selection, the launch mode, gestures, and handing on
// the work held while a command waited for the user.
#include "app/launcher.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/texts.h"
#include "platform/base/paths.h"
#include "platform/files/safe_file.h"
#include "platform/process/memory.h"

namespace tessarin {

namespace {

constexpr const char* kItemFileName = "shortcuts.json";
constexpr const char* kSettingsFileName = "launcher_settings.json";

}  // namespace

Launcher::CommandScope::~CommandScope() {
  if (launcher_.held_.end_command()) launcher_.view_.schedule_pending_drops();
}

Launcher::Launcher(Dialogs& dialogs, platform::Opener& opener, ListView& view,
                   const std::filesystem::path& folder, FilePathRule path_rule)
    : dialogs_(dialogs),
      opener_(opener),
      view_(view),
      path_rule_(path_rule),
      settings_file_(folder / kSettingsFileName),
      item_file_(folder / kItemFileName) {}

// Writes each file whose bytes differ from its written format; shows a dialog when the item
// file's write-back fails or kept a copy, or when the item file cannot be read.
void Launcher::start() {
  const CommandScope scope(*this);
  // Temporary files of writes that a crash cut short; a minute old, so never another
  // instance's write in progress.
  for (const auto& file : {item_file_.file(), settings_file_}) {
    platform::remove_stale_temporaries(file, std::chrono::minutes(1));
  }
  settings_ = load_settings(settings_file_, &settings_too_large_);
  ItemSaveResult write_back;
  ItemFileRead read;
  items_ = item_file_.load(&write_back, &read);
  // The settings file in its written format; failures are passed over, as at every toggle. One
  // too large to read is left as it is.
  if (!settings_too_large_) (void)write_settings_unless_same(settings_file_, settings_);
  view_.show_mode(single_click_mode());
  refresh_listbox();
  // The file's parsed tree and the written text are gone now; with a long list they were the
  // largest things on the heap, and nothing later needs that much at once.
  platform::return_freed_memory();
  if (settings_too_large_) {
    dialogs_.show_info(texts::kNoticeTitle,
                       texts::too_large_file_message(platform::full_path_text(settings_file_),
                                                     texts::kSmallFileLimitText) +
                           texts::kSettingsFileTooLarge);
  }
  if (read.state == ItemFileState::unusable) {
    // The empty list on screen is not what the file holds: marked so until the file is read or
    // written, and said once.
    _set_unsaved(Unsaved{.save_failed = false, .reason = _unreadable_reason(read)});
    unreadable_told_ = true;
    dialogs_.show_info(texts::kNoticeTitle, texts::unreadable_at_start_message(
                                                _full_item_file_path(), unsaved_->reason));
    return;
  }
  _report(write_back);
}

std::string Launcher::_full_item_file_path() const {
  return platform::full_path_text(item_file_.file());
}

std::string Launcher::_unreadable_reason(const ItemFileRead& read) {
  if (read.too_large) return texts::too_large_reason(texts::kItemFileLimitText);
  return read.read_failure.empty() ? texts::not_an_item_list_reason(read.list_fault)
                                   : texts::reason_text(read.read_problem, read.read_failure);
}

void Launcher::_set_unsaved(std::optional<Unsaved> unsaved) {
  if (unsaved.has_value() != unsaved_.has_value()) view_.show_unsaved(unsaved.has_value());
  unsaved_ = std::move(unsaved);
}

// Also tells the window whether the list it shows is saved.
void Launcher::_report(const ItemSaveResult& result) {
  const std::string file = _full_item_file_path();
  if (result.status.ok()) {
    _set_unsaved(std::nullopt);
  } else {
    _set_unsaved(Unsaved{.save_failed = true, .reason = texts::reason_text(result.status)});
  }
  if (result.kept) {
    const std::string kept = platform::full_path_text(platform::path_from_utf8(result.kept->path));
    switch (result.kept->because) {
      case KeptBecause::unusable:
        dialogs_.show_info(texts::kNoticeTitle, texts::unusable_file_kept_message(file, kept));
        break;
      case KeptBecause::loses_data:
        dialogs_.show_info(texts::kNoticeTitle, texts::lossy_file_kept_message(file, kept));
        break;
      case KeptBecause::names_filled:
        dialogs_.show_info(texts::kNoticeTitle, texts::names_filled_message(file, kept));
        break;
    }
  }
  if (!result.status.ok()) {
    // The full path, so that the user can find the file the message is about.
    const std::string shown = _full_item_file_path();
    if (result.too_large) {
      dialogs_.show_error(texts::kSaveFailedTitle,
                          texts::too_large_file_message(shown, texts::kItemFileLimitText) +
                              texts::kItemFileTooLarge);
    } else if (result.refused_link) {
      dialogs_.show_error(
          texts::kSaveFailedTitle,
          texts::link_refused_message(shown, platform::path_to_utf8(result.refused_link->target)));
    } else if (result.not_kept) {
      dialogs_.show_error(texts::kSaveFailedTitle,
                          texts::not_kept_message(shown, *result.not_kept));
    } else {
      dialogs_.show_error(texts::kSaveFailedTitle,
                          texts::save_failed_message(shown, texts::reason_text(result.status)));
    }
  }
}

bool Launcher::save_items() {
  const ItemSaveResult result = item_file_.save(items_);
  // Another writer's file landed just before: it stays, and is shown as any outside change.
  if (result.changed_elsewhere && _follow_item_file(/*action_refused=*/true)) return false;
  if (result.status.ok()) unreadable_told_ = false;
  _report(result);
  return result.status.ok();
}

// Shows dialogs, which run the event loop.
bool Launcher::may_close() {
  if (!unsaved_) return true;
  // The open dialog is answered first; closing under it would end its command half-way.
  if (busy()) return false;
  const CommandScope scope(*this);
  while (unsaved_) {
    const std::string question =
        unsaved_->save_failed
            ? texts::close_with_failed_save_question(_full_item_file_path(), unsaved_->reason)
            : texts::close_with_unreadable_file_question(_full_item_file_path(), unsaved_->reason);
    switch (dialogs_.ask_yes_no_cancel(texts::kCloseUnsavedTitle, question)) {
      case Answer::no:
        return true;
      case Answer::cancel:
        return false;
      case Answer::yes:
        break;
    }
    if (!unsaved_->save_failed && item_file_.drift() != FileDrift::removed) {
      // Read again: a file mended meanwhile is taken in, and the list then is what it holds.
      _follow_item_file(/*action_refused=*/false);
      continue;
    }
    // Saved again (a removed file is written anew) unless another writer changed the file
    // meanwhile: its list is then shown, as before any change.
    if (_changed_elsewhere()) continue;
    const ItemSaveResult result = item_file_.save(items_);
    // Another writer's file landed just before: it stays, and is shown as any outside change.
    if (result.changed_elsewhere && _follow_item_file(/*action_refused=*/true)) continue;
    if (result.status.ok()) {
      unreadable_told_ = false;
      _report(result);
    } else {
      // The question says it again, with this reason.
      unsaved_->reason = texts::reason_text(result.status);
    }
  }
  return true;
}

void Launcher::save_settings() {
  // A settings file that cannot be written is passed over: the mode in memory still holds. One
  // too large to read is left as it is.
  if (settings_too_large_) return;
  (void)write_settings(settings_file_, settings_);
}

void Launcher::refresh_listbox(std::optional<int> keep_index) {
  if (!keep_index) keep_index = view_.selected_row();
  std::optional<int> select;
  if (!items_.empty()) {
    const int last = static_cast<int>(items_.size()) - 1;
    select = std::clamp(keep_index.value_or(0), 0, last);
  }
  // Every change of the list passes here: the names are read for finding once now, never per
  // key.
  end_find();
  finder_.set_items(items_);
  view_.show_items(items_, select);
}

std::optional<SelectedItem> Launcher::get_selected_item() {
  const std::optional<int> row = view_.selected_row();
  if (!row || !is_row(*row)) return std::nullopt;
  return SelectedItem{*row, items_[static_cast<std::size_t>(*row)]};
}

std::optional<SelectedItem> Launcher::_selected_item_or_notice() {
  std::optional<SelectedItem> selected = get_selected_item();
  if (!selected) dialogs_.show_info(texts::kNoticeTitle, texts::kSelectFirst);
  return selected;
}

std::optional<std::size_t> Launcher::_find_row(const LaunchItem& item, int row) const {
  if (is_row(row) && items_[static_cast<std::size_t>(row)] == item) {
    return static_cast<std::size_t>(row);
  }
  const auto found = std::find(items_.begin(), items_.end(), item);
  if (found == items_.end()) return std::nullopt;
  return static_cast<std::size_t>(found - items_.begin());
}

void Launcher::on_toggle_single_click(bool single_click) {
  settings_.single_click_launch = single_click;
  save_settings();
  view_.show_mode(single_click_mode());
}

void Launcher::run_gesture(GestureEvent event, int row, bool over_row, bool* consumed) {
  if (busy()) return;
  const CommandScope scope(*this);
  const GestureActions actions =
      gestures_.handle(event, row, static_cast<int>(items_.size()), single_click_mode(), over_row);
  if (consumed) *consumed = actions.consumed;
  if (actions.move && _changed_elsewhere()) return;
  if (actions.move) {
    const auto from = items_.begin() + actions.move->from;
    LaunchItem moved = std::move(*from);
    items_.erase(from);
    items_.insert(items_.begin() + actions.move->to, std::move(moved));
    save_items();
    refresh_listbox(actions.move->to);
  }
  if (actions.select) view_.select_row(*actions.select);
  if (actions.open) _launch(items_[static_cast<std::size_t>(*actions.open)]);
  if (actions.open_selected) {
    if (const std::optional<SelectedItem> selected = _selected_item_or_notice()) {
      _launch(selected->item);
    }
  }
}

void Launcher::on_left_button_press(int row, bool over_row) {
  run_gesture(GestureEvent::press, row, over_row, nullptr);
}

void Launcher::on_drag_motion(int row, bool over_row) {
  run_gesture(GestureEvent::motion, row, over_row, nullptr);
}

bool Launcher::on_left_button_release(int row, bool over_row) {
  bool consumed = false;
  run_gesture(GestureEvent::release, row, over_row, &consumed);
  return consumed;
}

bool Launcher::ctrl_click_launch(int row, bool over_row) {
  bool consumed = false;
  run_gesture(GestureEvent::ctrl_press, row, over_row, &consumed);
  return consumed;
}

void Launcher::on_double_click(int row, bool over_row) {
  run_gesture(GestureEvent::double_press, row, over_row, nullptr);
}

bool Launcher::on_context_menu(int row) {
  if (busy()) return false;
  end_find();
  if (is_row(row)) view_.select_row(row);
  return true;
}

void Launcher::find_type(const std::string& typed) {
  if (busy() || typed.empty()) return;
  _show_found(finder_.type(typed, view_.selected_row()));
}

void Launcher::find_back() {
  if (busy() || !finder_.active()) return;
  const std::optional<int> row = finder_.back(view_.selected_row());
  if (!finder_.active()) return view_.show_mode(single_click_mode());
  _show_found(row);
}

void Launcher::_show_found(std::optional<int> row) {
  if (row) view_.select_row(*row);
  view_.show_find(finder_.text(), finder_.matched());
}

void Launcher::set_find_options(const FindOptions& options) {
  end_find();
  finder_.set_options(options, items_);
}

void Launcher::end_find() {
  if (!finder_.active()) return;
  finder_.end();
  view_.show_mode(single_click_mode());
}

void Launcher::open_on_enter() {
  if (busy()) return;
  if (finder_.active() && !finder_.matched()) return end_find();
  launch_selected_item();
}

void Launcher::on_files_dropped(std::vector<std::string> paths) {
  held_.hold_drop(std::move(paths));
  view_.schedule_pending_drops();
}

// Shows dialogs, which run the event loop.
void Launcher::process_pending_drops() {
  if (held_.take_file_check()) on_item_file_changed();
  // A command waiting for the user takes what is held on when it ends.
  while (!busy()) {
    const std::optional<std::vector<std::string>> paths = held_.take_drop();
    if (!paths) break;
    const CommandScope scope(*this);
    _add_files(*paths, texts::kDropDoneTitle);
  }
  while (!busy()) {
    const std::optional<HeldWork::Answer> answer = held_.take_answer();
    if (!answer) break;
    const CommandScope scope(*this);
    _answer_open_result(answer->first, answer->second);
  }
}

}  // namespace tessarin
