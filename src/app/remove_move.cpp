// Removing the selected item, and moving it one row up or down.
#include <utility>

#include "app/launcher.h"
#include "app/texts.h"

namespace tessarin {

void Launcher::remove_selected_item() {
  if (busy()) return;
  const CommandScope scope(*this);
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  if (!dialogs_.ask_yes_no(texts::kConfirmRemoveTitle,
                           texts::confirm_remove_question(selected->item.name))) {
    return;
  }
  // The question ran the event loop: the item is looked up again.
  const std::optional<std::size_t> row = _find_row(selected->item, selected->row);
  if (!row || _changed_elsewhere()) return;
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(*row));
  save_items();
  // The clamp selects the item that followed, or the new last one; nothing when none is left.
  refresh_listbox(static_cast<int>(*row));
}

void Launcher::move_selected_up() {
  _move_selected(-1);
}

void Launcher::move_selected_down() {
  _move_selected(+1);
}

void Launcher::_move_selected(int step) {
  if (busy()) return;
  const CommandScope scope(*this);
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  const int neighbour = selected->row + step;
  if (!is_row(neighbour) || _changed_elsewhere()) return;
  std::swap(items_[static_cast<std::size_t>(selected->row)],
            items_[static_cast<std::size_t>(neighbour)]);
  save_items();
  refresh_listbox(neighbour);
}

}  // namespace tessarin
