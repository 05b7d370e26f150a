// The compact layout's steps: margins and panels configured again through pack and grid.
#include "ui/compact_layout.h"
#include "tk/numbers.h"

namespace tessarin {

namespace {

// Measures every step and fits the window, run from the event loop: "update idletasks" inside a
// binding may run inside Tk's own mapping of the window.
constexpr const char* kMeasureCommand = "::tessarin::measure_compact_layout";

}  // namespace

CompactLayout::CompactLayout(tk::Interp& interp, std::string listbox, std::string detail_box,
                             int min_rows)
    : interp_(interp),
      listbox_(std::move(listbox)),
      detail_box_(std::move(detail_box)),
      min_rows_(min_rows),
      detail_height_(interp_.call({detail_box_, "cget", "-height"})) {
  interp_.create_command(kMeasureCommand, [this](const auto&) {
    measure_pending_ = false;
    if (!measured_) measure();
    fit(tk::to_int(interp_.call({"winfo", "height", "."}).str()));
    return std::string();
  });
}

CompactLayout::~CompactLayout() {
  if (measure_pending_) interp_.call({"after", "cancel", kMeasureCommand});
}

void CompactLayout::_collect_margins() {
  margins_.clear();
  button_paddings_.clear();
  // Every widget placed by pack or grid, depth first, with its vertical margins.
  std::vector<std::string> pending = {"."};
  while (!pending.empty()) {
    const std::string widget = pending.back();
    pending.pop_back();
    const auto children = interp_.split_list(interp_.call({"winfo", "children", widget}).str());
    for (const std::string& child : children.value_or(std::vector<std::string>{})) {
      pending.push_back(child);
      const std::string manager = interp_.call({"winfo", "manager", child}).str();
      if (manager == "pack" || manager == "grid") {
        const auto info = interp_.split_list(interp_.call({manager, "info", child}).str());
        for (std::size_t i = 0; info && i + 1 < info->size(); i += 2) {
          if (info->at(i) != "-pady") continue;
          const auto pads = interp_.split_list(info->at(i + 1));
          if (!pads || pads->empty()) break;
          const int before = tk::to_int(pads->front());
          margins_.push_back({child, manager, before, tk::to_int(pads->back())});
        }
      }
      if (interp_.call({"winfo", "class", child}).str() == "Button") {
        button_paddings_.emplace_back(
            child,
            tk::to_int(
                interp_.call({"winfo", "pixels", child, interp_.call({child, "cget", "-pady"})})
                    .str()));
      }
    }
  }
}

int CompactLayout::_full_height() {
  // The list (a tree view) asks for its rows at its style's row height each, inside its border.
  const int rows = tk::to_int(interp_.call({listbox_, "cget", "-height"}).str());
  if (rows <= 0) return 0;  // as many rows as items: measured instead
  const tk::Obj style = interp_.call({listbox_, "cget", "-style"});
  const int row_height =
      tk::to_int(interp_.call({"ttk::style", "lookup", style, "-rowheight"}).str());
  const int list_height = tk::to_int(interp_.call({"winfo", "reqheight", listbox_}).str());
  const int min_list_height = list_height - (rows - min_rows_) * row_height;
  return tk::to_int(interp_.call({"winfo", "reqheight", "."}).str()) - list_height +
         min_list_height;
}

void CompactLayout::measure() {
  measuring_ = true;
  if (margins_.empty() && button_paddings_.empty()) _collect_margins();
  // The list's height with its fewest rows, whatever rows it asks for otherwise.
  const tk::Obj rows = interp_.call({listbox_, "cget", "-height"});
  interp_.call({listbox_, "configure", "-height", min_rows_});
  interp_.call({"update", "idletasks"});
  const int list_height = tk::to_int(interp_.call({"winfo", "reqheight", listbox_}).str());
  interp_.call({listbox_, "configure", "-height", rows});
  const int current = step_;
  for (int step = 0; step < kSteps; ++step) {
    _apply(step);
    interp_.call({"update", "idletasks"});
    needed_[step] = tk::to_int(interp_.call({"winfo", "reqheight", "."}).str()) -
                    tk::to_int(interp_.call({"winfo", "reqheight", listbox_}).str()) + list_height;
  }
  _apply(current);
  measuring_ = false;
  measured_ = true;
}

void CompactLayout::fit(int window_height) {
  if (measuring_) return;          // the steps' own sizes, while measure() tries them
  if (window_height <= 1) return;  // a window that has no size yet
  if (!measured_) {
    needed_[0] = _full_height();
    if (needed_[0] != 0 && window_height >= needed_[0]) return;  // the full layout, as it is
    if (!measure_pending_) interp_.call({"after", "idle", kMeasureCommand});
    measure_pending_ = true;
    return;
  }
  int step = 0;
  while (step < kSteps - 1 && needed_[step] > window_height) ++step;
  if (step != step_) _apply(step);
}

void CompactLayout::_apply(int step) {
  step_ = step;
  // Margins at full size, at half, then none.
  for (const Margin& margin : margins_) {
    const int divisor = step == 0 ? 1 : step == 1 ? 2 : 0;
    const tk::Obj pads = divisor == 0
                             ? tk::Obj::list({0, 0})
                             : tk::Obj::list({margin.before / divisor, margin.after / divisor});
    interp_.call({margin.manager, "configure", margin.widget, "-pady", pads});
  }
  // The fixed panels: the detail panel at its set height or at what its lines need.
  const bool shrunk = step == kSteps - 1;
  interp_.call({"pack", "propagate", detail_box_, shrunk ? 1 : 0});
  // Tk keeps the size last asked for by the packer until the panel's own height is set again.
  if (!shrunk) interp_.call({detail_box_, "configure", "-height", detail_height_});
  for (const auto& [button, padding] : button_paddings_) {
    interp_.call({button, "configure", "-pady", shrunk ? 0 : padding});
  }
}

}  // namespace tessarin
