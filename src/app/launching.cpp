// Opening items, one or all, and taking items whose target is gone off the list.
#include <algorithm>
#include <utility>

#include "app/launcher.h"
#include "app/texts.h"

namespace tessarin {

void Launcher::launch_all_items() {
  if (busy()) return;
  const CommandScope scope(*this);
  if (items_.empty()) {
    dialogs_.show_info(texts::kNoticeTitle, texts::kNothingToLaunch);
    return;
  }
  // A copy: removals during the run change the list, not the run.
  const std::vector<LaunchItem> run = items_;
  for (std::size_t i = 0; i < run.size(); ++i) {
    _launch(run[i]);
    // Starting a program takes milliseconds; over a long list the window would stay frozen for
    // the whole run. Between two launches it handles what is waiting; a second run cannot start
    // meanwhile (this command is busy), and a closed window ends the run.
    if (i + 1 < run.size() && !view_.let_events_run()) return;
  }
}

void Launcher::launch_selected_item() {
  if (busy()) return;
  const CommandScope scope(*this);
  if (const std::optional<SelectedItem> selected = _selected_item_or_notice()) {
    _launch(selected->item);
  }
}

// Takes the item by value: the question about a missing target runs the event loop.
void Launcher::_launch(LaunchItem item) {
  const std::string& target = item.path;
  if (item.type == kTypeUrl) {
    // The browser's own answer is not looked at.
    (void)opener_.open_web_address(target);
    view_.item_opened();
    return;
  }
  const platform::Status result = opener_.open_target(target);
  if (result.ok()) view_.item_opened();
  _answer_open_result(target, result);
}

void Launcher::_answer_open_result(const std::string& target, const platform::Status& result) {
  switch (result.code) {
    case platform::Status::Code::ok:
    case platform::Status::Code::cancelled:
      return;
    case platform::Status::Code::not_found:
      if (dialogs_.ask_yes_no(texts::kMissingTitle, texts::missing_target_question(target))) {
        _remove_missing_path(target);
      }
      return;
    case platform::Status::Code::failed:
      dialogs_.show_error(texts::kErrorTitle,
                          texts::open_failed_message(target, texts::reason_text(result)));
      return;
    case platform::Status::Code::untrusted:
      dialogs_.show_error(texts::kUntrustedTitle, texts::untrusted_entry_message(
                                                      target, result.claimed_name, result.reason));
      return;
  }
}

// The answer comes from the event loop; held while a command waits for the user, it is told when
// that command ends. The target, not a row, names the item: by then it may have moved or gone.
void Launcher::_open_off_window_thread(const std::string& target,
                                       std::function<platform::Status()> call) {
  view_.run_off_window_thread(std::move(call), [this, target](platform::Status result) {
    if (result.code == platform::Status::Code::ok ||
        result.code == platform::Status::Code::cancelled)
      return;
    held_.hold_answer(target, std::move(result));
    process_pending_drops();
  });
}

void Launcher::_remove_missing_path(const std::string& target) {
  const auto found = std::find_if(items_.begin(), items_.end(),
                                  [&](const LaunchItem& item) { return item.path == target; });
  if (found == items_.end() || _changed_elsewhere()) return;
  const int removed_row = static_cast<int>(found - items_.begin());
  items_.erase(found);
  save_items();
  // The clamp selects the item that followed, or the new last one; nothing when none is left.
  refresh_listbox(removed_row);
}

}  // namespace tessarin
