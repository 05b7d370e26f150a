// The detail panel: the selected item's icon at a larger size, its name, type and path, each
// value on one line, shortened in the middle where the panel is too narrow.
#include <string>
#include <vector>

#include "app/texts.h"
#include "model/item_rules.h"
#include "tk/numbers.h"
#include "ui/app_launcher.h"
#include "ui/elided_text.h"

namespace tessarin {

void AppLauncher::_build_detail() {
  auto& tcl = interp;
  // The detail panel: a fixed 110 pixels high (at 96 DPI) whatever its labels need.
  tcl.call({"labelframe", ".detail_box", "-text", texts::kDetailTitle, "-height", sizes_.px(110)});
  tcl.call({"pack", "propagate", ".detail_box", 0});
  tcl.call({"pack", ".detail_box", "-side", "bottom", "-before", ".list_frame", "-fill", "x",
            "-padx", sizes_.px(12), "-pady", sizes_.pad(0, 10)});
  // The icon at the panel's left, level with the name.
  tcl.call({"label", ".detail_box.icon", "-borderwidth", 0, "-padx", 0, "-pady", 0});
  tcl.call({"pack", ".detail_box.icon", "-side", "left", "-anchor", "n", "-padx", sizes_.pad(8, 0),
            "-pady", sizes_.px(6)});
  tcl.call({"frame", ".detail_box.detail_inner"});
  tcl.call({"pack", ".detail_box.detail_inner", "-fill", "both", "-expand", 1, "-padx",
            sizes_.px(8), "-pady", sizes_.px(6)});
  // Each value stays on one line, shortened in the middle to the panel's width (fit_detail_values)
  // with the whole value as its tooltip: the panel keeps its height, so the rows of the list do
  // not move while the selection goes from item to item.
  const std::vector<const char*> captions = {texts::kNameCaption, texts::kTypeCaption,
                                             texts::kPathCaption};
  tooltip = std::make_unique<Tooltip>(tcl, sizes_, ".tooltip");
  for (int row = 0; row < static_cast<int>(captions.size()); ++row) {
    const std::string caption = ".detail_box.detail_inner.caption" + std::to_string(row);
    const std::string value = ".detail_box.detail_inner.value" + std::to_string(row);
    const tk::Obj pady = sizes_.pad(row == 0 ? 0 : 2, 0);
    tcl.call({"label", caption, "-text", captions[row], "-width", 8, "-anchor", "nw"});
    // No border or padding: the text's measured width is the label's width.
    tcl.call({"label", value, "-anchor", "nw", "-justify", "left", "-padx", 0, "-borderwidth", 0,
              "-highlightthickness", 0});
    tcl.call({"grid", caption, "-row", row, "-column", 0, "-sticky", "nw", "-pady", pady});
    tcl.call({"grid", value, "-row", row, "-column", 1, "-sticky", "nw", "-pady", pady});
    detail_values.push_back(value);
    tooltip->attach(value, [this, row]() {
      const tk::Variable* values[] = {&detail_name_var, &detail_type_var, &detail_path_var};
      return row < static_cast<int>(detail_shortened_.size()) && detail_shortened_[row]
                 ? values[row]->get()
                 : std::string();
    });
  }
  tcl.call({"grid", "columnconfigure", ".detail_box.detail_inner", 1, "-weight", 1});
  tcl.call({"bind", ".detail_box.detail_inner", "<Configure>", "::tessarin::fit_detail_values"});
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
  if (row_icons_)
    row_icons_->show_detail(selected ? std::optional<int>(selected->row) : std::nullopt);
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

}  // namespace tessarin
