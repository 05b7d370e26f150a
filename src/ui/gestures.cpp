// The launch mode and the pointer gestures on the list.
#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

void AppLauncher::on_toggle_single_click() {
  save_settings();
  status_var.set(single_click_mode() ? texts::kStatusSingleClick : texts::kStatusEditMode);
}

void AppLauncher::_start_gesture_at(int row) {
  drag_start_index = is_row(row) ? std::optional<int>(row) : std::nullopt;
  drag_moved = false;
}

void AppLauncher::on_left_button_press(int y) {
  _start_gesture_at(nearest_row(y));
  click_opened_item_ = false;
  press_opened_item_ = false;
}

void AppLauncher::on_drag_motion(int y) {
  if (single_click_mode()) return;
  if (!drag_start_index || !is_row(*drag_start_index)) return;
  const int target = nearest_row(y);
  if (!is_row(target) || target == *drag_start_index) return;
  const auto from = items.begin() + *drag_start_index;
  LaunchItem moved = std::move(*from);
  items.erase(from);
  items.insert(items.begin() + target, std::move(moved));
  drag_start_index = target;
  drag_moved = true;
  save_items();
  refresh_listbox(target);
}

bool AppLauncher::on_left_button_release(int y) {
  const int row = nearest_row(y);
  if (!is_row(row)) return false;
  select_index(row);
  if (drag_moved) {
    drag_start_index.reset();
    drag_moved = false;
    return true;
  }
  if (!single_click_mode()) return false;
  // A press that opened an item already (Ctrl+click, double-click) ends here without a second open.
  if (press_opened_item_) {
    press_opened_item_ = false;
    return true;
  }
  _launch(items[static_cast<std::size_t>(row)]);
  click_opened_item_ = true;
  return true;
}

bool AppLauncher::ctrl_click_launch(int y) {
  const int row = nearest_row(y);
  if (!is_row(row)) return false;
  // This press starts a gesture of its own: a drag that follows starts from this row.
  _start_gesture_at(row);
  click_opened_item_ = false;
  select_index(row);
  _launch(items[static_cast<std::size_t>(row)]);
  press_opened_item_ = true;
  return true;
}

void AppLauncher::on_double_click(int y) {
  _start_gesture_at(nearest_row(y));
  // In single-click mode the first click of the double-click has opened the item already.
  if (click_opened_item_) {
    click_opened_item_ = false;
    press_opened_item_ = true;
    return;
  }
  launch_selected_item();
  press_opened_item_ = true;
}

void AppLauncher::show_context_menu(int y, int screen_x, int screen_y) {
  const int row = nearest_row(y);
  if (!is_row(row)) return;
  select_index(row);
  interp.call({"tk_popup", context_menu, screen_x, screen_y});
}

}  // namespace tessarin
