// Removing the selected item, and moving it one row up or down.
#include <utility>

#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

void AppLauncher::remove_selected_item() {
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  if (!dialogs.ask_yes_no(texts::kConfirmRemoveTitle,
                          texts::confirm_remove_question(selected->item.name))) {
    return;
  }
  items.erase(items.begin() + selected->row);
  save_items();
  // The clamp selects the item that followed, or the new last one; nothing when none is left.
  refresh_listbox(selected->row);
}

void AppLauncher::move_selected_up() {
  _move_selected(-1);
}

void AppLauncher::move_selected_down() {
  _move_selected(+1);
}

void AppLauncher::_move_selected(int step) {
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  const int neighbour = selected->row + step;
  if (!is_row(neighbour)) return;
  std::swap(items[static_cast<std::size_t>(selected->row)],
            items[static_cast<std::size_t>(neighbour)]);
  save_items();
  refresh_listbox(neighbour);
}

}  // namespace tessarin
