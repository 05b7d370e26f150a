// Opening items, one or all, and taking items whose target is gone off the list.
#include <algorithm>

#include "model/launch_item.h"
#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

void AppLauncher::launch_all_items() {
  // A run already going on reached this through the window's events between its launches: it
  // opens everything itself, and a second run would open everything twice.
  if (launching_all_) return;
  if (items.empty()) {
    dialogs.show_info(texts::kNoticeTitle, texts::kNothingToLaunch);
    return;
  }
  // A copy: removals during the run change items, not the run.
  const std::vector<LaunchItem> run = items;
  struct RunFlag {
    bool& flag;
    explicit RunFlag(bool& f) : flag(f) { flag = true; }
    ~RunFlag() { flag = false; }
  } running(launching_all_);
  for (std::size_t i = 0; i < run.size(); ++i) {
    _launch(run[i]);
    if (i + 1 == run.size()) break;
    // Starting a program takes milliseconds; over a long list the window would stay frozen for
    // the whole run. Between two launches it handles what is waiting (redraws, input): this
    // runs the event loop, and the window may be closed in it.
    interp.eval_fixed("update");
    if (!interp.main_window_exists()) return;
  }
}

void AppLauncher::launch_selected_item() {
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  _launch(selected->item);
}

void AppLauncher::_launch(const LaunchItem& item) {
  const std::string& target = item.path;
  if (item.type == kTypeUrl) {
    // The browser's own answer is not looked at.
    (void)opener.open_web_address(target);
    return;
  }
  const OpenResult result = opener.open_target(target);
  switch (result.status) {
    case OpenStatus::opened:
      return;
    case OpenStatus::not_found:
      if (dialogs.ask_yes_no(texts::kMissingTitle, texts::missing_target_question(target))) {
        _remove_missing_path(target);
      }
      return;
    case OpenStatus::failed:
      dialogs.show_error(texts::kErrorTitle, texts::open_failed_message(target, result.reason));
      return;
  }
}

void AppLauncher::_remove_missing_path(const std::string& target) {
  const auto found = std::find_if(items.begin(), items.end(),
                                  [&](const LaunchItem& item) { return item.path == target; });
  if (found == items.end()) return;
  const int removed_row = static_cast<int>(found - items.begin());
  items.erase(found);
  save_items();
  // The clamp selects the item that followed, or the new last one; nothing when none is left.
  refresh_listbox(removed_row);
}

}  // namespace tessarin
