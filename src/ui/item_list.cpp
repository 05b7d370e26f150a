// The list widget as an image of items, its selection, and the detail panel.
#include <algorithm>

#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

void AppLauncher::refresh_listbox(std::optional<int> keep_index) {
  // Read before the delete below, which takes the selection away with the rows.
  if (!keep_index) keep_index = get_selected_index();
  interp.call({listbox, "delete", 0, "end"});
  if (items.empty()) {
    update_detail();
    return;
  }
  std::vector<tk::Obj> insert = {listbox, "insert", "end"};
  for (const LaunchItem& item : items) insert.emplace_back(make_display_text(item));
  interp.call(insert);
  const int last = static_cast<int>(items.size()) - 1;
  // Clamped to the rows that exist: with 3 items a kept index of 5 selects row 2, and with nothing
  // selected before, row 0.
  select_index(std::max(0, std::min(keep_index.value_or(0), last)));
}

std::optional<int> AppLauncher::get_selected_index() {
  const auto selected = interp.split_list(interp.call({listbox, "curselection"}).str());
  if (!selected || selected->empty()) return std::nullopt;
  return std::stoi(selected->front());
}

std::optional<SelectedItem> AppLauncher::_selected_item_or_notice() {
  std::optional<SelectedItem> selected = get_selected_item();
  if (!selected) dialogs.show_info(texts::kNoticeTitle, texts::kSelectFirst);
  return selected;
}

std::optional<SelectedItem> AppLauncher::get_selected_item() {
  const std::optional<int> row = get_selected_index();
  // The row comes from the widget and the item from items, so it is checked before it is used as
  // an index.
  if (!row || !is_row(*row)) return std::nullopt;
  return SelectedItem{*row, items[static_cast<std::size_t>(*row)]};
}

void AppLauncher::update_detail() {
  const std::optional<SelectedItem> selected = get_selected_item();
  if (!selected) {
    detail_name_var.set(texts::kNothingSelectedName);
    detail_type_var.set(texts::kNothingSelectedValue);
    detail_path_var.set(texts::kNothingSelectedValue);
    return;
  }
  detail_name_var.set(selected->item.name);
  detail_type_var.set(get_type_text(selected->item.type));
  detail_path_var.set(selected->item.path);
}

// Clears first because "selection set" adds to what is selected. Tk sends no <<ListboxSelect>> for
// a selection made by a command, so the detail panel is updated here directly.
void AppLauncher::select_index(int index) {
  interp.call({listbox, "selection", "clear", 0, "end"});
  interp.call({listbox, "selection", "set", index});
  interp.call({listbox, "activate", index});
  interp.call({listbox, "see", index});
  update_detail();
}

// Tk answers the closest visible row even when y lies below the last one, and -1 for an empty
// list, so callers check the result with is_row.
int AppLauncher::nearest_row(int y) {
  return std::stoi(interp.call({listbox, "nearest", y}).str());
}

}  // namespace tessarin
