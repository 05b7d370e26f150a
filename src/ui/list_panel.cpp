// The list panel: the tree view of one level that shows the items' rows with their icons, its
// scroll bar, bindings and hints, and the rows as the list's logic sees them (by index).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/texts.h"
#include "model/item_rules.h"
#include "platform/desktop/input_method.h"
#include "tk/numbers.h"
#include "ui/app_launcher.h"

namespace tessarin {

namespace {

// The ids of the rows are their indices, so the selection reads as the selected index.
std::string row_id(int row) {
  return std::to_string(row);
}

}  // namespace

void AppLauncher::_build_list(IconFinder finder) {
  auto& tcl = interp;
  tcl.call({"labelframe", ".list_frame", "-text", texts::kListFrameTitle});
  tcl.call({"pack", ".list_frame", "-side", "top", "-fill", "both", "-expand", 1, "-padx",
            sizes_.px(12), "-pady", sizes_.pad(0, 8)});
  tcl.call({"frame", ".list_frame.list_inner"});
  tcl.call({"pack", ".list_frame.list_inner", "-side", "top", "-fill", "both", "-expand", 1,
            "-padx", sizes_.px(6), "-pady", sizes_.pad(4, 6)});
  listbox = ".list_frame.list_inner.list";
  const std::string scrollbar = ".list_frame.list_inner.scrollbar";

  // The rows keep the colours and font of the system's plain list (read from one made for the
  // purpose), in a style of their own; each row is as high as its icon or its text, whichever is
  // higher, with a little room around it at the display's scale.
  tcl.call({"listbox", ".list_frame.colours"});
  const auto colour = [&](const char* option) {
    return tcl.call({".list_frame.colours", "cget", option});
  };
  const tk::Obj background = colour("-background");
  const tk::Obj foreground = colour("-foreground");
  const tk::Obj select_background = colour("-selectbackground");
  const tk::Obj select_foreground = colour("-selectforeground");
  const tk::Obj font = colour("-font");
  tcl.call({"destroy", ".list_frame.colours"});
  const int icon = row_icon_size(sizes_.scale());
  const int line = tk::to_int(tcl.call({"font", "metrics", font, "-linespace"}).str());
  tcl.call({"ttk::style", "configure", list_style, "-background", background, "-fieldbackground",
            background, "-foreground", foreground, "-font", font, "-rowheight",
            std::max(icon, line) + sizes_.px(4), "-borderwidth", 1, "-relief", "sunken"});
  tcl.call({"ttk::style", "map", list_style, "-background",
            tk::Obj::list({"selected", select_background}), "-foreground",
            tk::Obj::list({"selected", select_foreground})});
  // A row is its icon and its text: no open/close indicator, as no row has rows below it.
  tcl.call({"ttk::style", "layout", list_style + ".Item",
            "Treeitem.padding -sticky nswe -children {Treeitem.image -side left -sticky {} "
            "Treeitem.text -sticky nswe}"});
  tcl.call({"ttk::style", "configure", list_style + ".Item", "-padding",
            tk::Obj::list({sizes_.px(2), 0, 0, 0})});
  tcl.call({"ttk::treeview", listbox, "-style", list_style, "-show", "tree", "-selectmode",
            "browse", "-height", 14, "-yscrollcommand", "::tessarin::list_view_moved"});
  const int column_width =
      90 * tk::to_int(tcl.call({"font", "measure", font, "-displayof", ".", "0"}).str());
  tcl.call({listbox, "column", "#0", "-width", column_width, "-stretch", 1});
  tcl.call({"scrollbar", scrollbar, "-orient", "vertical", "-command", listbox + " yview"});
  interp.create_command("::tessarin::list_mapped", [this](const auto&) {
    if (row_icons_) row_icons_->list_mapped();
    return std::string();
  });
  interp.create_command("::tessarin::list_view_moved", [this, scrollbar](const auto& args) {
    if (args.size() == 2) interp.call({scrollbar, "set", args[0], args[1]});
    if (row_icons_) row_icons_->view_changed();
    return std::string();
  });
  // The scroll bar is packed first so that a narrow window cuts the list, never the scroll bar.
  tcl.call({"pack", scrollbar, "-side", "right", "-fill", "y"});
  tcl.call({"pack", listbox, "-side", "left", "-fill", "both", "-expand", 1});
  // Typing finds: the list's keys bypass the input method, whatever mode it is in, so a
  // Chinese input method left on does not compose them; the prompts keep it.
  platform::keep_input_method_off(tcl, listbox);
  row_icons_ = std::make_unique<RowIcons>(interp, off_thread_calls_, std::move(finder), listbox,
                                          ".detail_box.icon", sizes_.scale(),
                                          [this]() -> const std::vector<LaunchItem>& {
                                            static const std::vector<LaunchItem> kNone;
                                            return launcher_ ? launcher_->items() : kNone;
                                          });

  // List gestures. Tk's binding order does the dispatch: the widget's own bindings run before
  // the Treeview class bindings, the most specific event pattern wins, and "break" skips the
  // class binding. Only fixed scripts are bound; every value arrives as a %-substitution.
  const std::vector<std::pair<const char*, const char*>> bindings = {
      {"<Double-Button-1>", "::tessarin::on_double_click %x %y; break"},
      {"<Return>", "::tessarin::open_on_enter; break"},
      {"<Control-Button-1>", "if {[::tessarin::ctrl_click_launch %x %y]} break"},
      {"<Button-3>", "::tessarin::show_context_menu %y %X %Y"},
      {"<<TreeviewSelect>>", "::tessarin::update_detail"},
      {"<Button-1>", "::tessarin::on_left_button_press %x %y"},
      {"<ButtonRelease-1>", "if {[::tessarin::on_left_button_release %x %y]} break"},
      {"<B1-Motion>", "::tessarin::on_drag_motion %x %y"},
      // The rows' icons come once the list has been on the screen.
      {"<Map>", "::tessarin::list_mapped"},
      // Typed text finds an item; keys held with Control or Alt are shortcuts, never a find,
      // and keys with bindings of their own (Return, Escape, BackSpace) never reach <KeyPress>.
      {"<KeyPress>", "if {[::tessarin::find_key %A]} break"},
      {"<Control-KeyPress>", "# not a find"},
      {"<Alt-KeyPress>", "# not a find"},
      {"<BackSpace>", "::tessarin::find_back"},
      {"<Escape>", "::tessarin::escape_key"},
      // The space key selects the row with the keyboard's focus, as in a plain list.
      {"<space>", "::tessarin::select_by_key focus; break"},
      // The keys of the pop-up menu's entries. "break" keeps the class bindings of Up and Down
      // from moving the selection as well.
      {"<Delete>", "::tessarin::remove_selected_item"},
      {"<F2>", "::tessarin::edit_selected_item"},
      {"<Control-Up>", "::tessarin::move_selected_up; break"},
      {"<Control-Down>", "::tessarin::move_selected_down; break"},
      {"<Control-c>", "::tessarin::copy_selected_path; break"},
      {"<Control-C>", "::tessarin::copy_selected_path; break"},
      // Home and End select the first and last item, Page Up and Page Down move the selection
      // by a page, as in the system's own lists (the class bindings only scroll).
      {"<Home>", "::tessarin::select_by_key home; break"},
      {"<End>", "::tessarin::select_by_key end; break"},
      {"<Prior>", "::tessarin::select_by_key page_up; break"},
      {"<Next>", "::tessarin::select_by_key page_down; break"},
      // Left and Right would open and close rows below a row; there are none.
      {"<Left>", "break"},
      {"<Right>", "break"},
  };
  for (const auto& [event, script] : bindings) tcl.call({"bind", listbox, event, script});

  // The advice of an empty list, centred over it in the list's own colours; shown by show_items
  // while the list is empty. A right press on it opens the list's menu.
  empty_hint = ".list_frame.list_inner.empty_hint";
  tcl.call({"label", empty_hint, "-textvariable", empty_hint_var.name(), "-foreground", "#777777",
            "-background", background, "-justify", "center", "-wraplength", sizes_.px(520)});
  tcl.call({"bind", empty_hint, "<Button-3>", "::tessarin::show_context_menu 0 %X %Y"});
  // Below the list, the drop hint with the button that adds installed programs at its right: the
  // two ways of filling the list without typing a path, side by side.
  const std::string add_row = ".list_frame.add_row";
  tcl.call({"frame", add_row});
  tcl.call({"pack", add_row, "-side", "bottom", "-before", ".list_frame.list_inner", "-fill", "x",
            "-padx", sizes_.px(8), "-pady", sizes_.pad(0, 4)});
  tcl.call({"label", ".list_frame.drop_hint", "-textvariable", drop_hint_var.name(), "-foreground",
            "#666666", "-anchor", "w"});
  add_installed_button = ".list_frame.add_installed";
  tcl.call({"button", add_installed_button, "-text", texts::kAddInstalledEntry, "-background",
            "#c9f2c9", "-pady", 0, "-command", "::tessarin::add_installed_programs"});
  tcl.call({"pack", add_installed_button, "-in", add_row, "-side", "right"});
  tcl.call({"pack", ".list_frame.drop_hint", "-in", add_row, "-side", "left", "-fill", "x",
            "-expand", 1});
}

std::string AppLauncher::list_background() {
  return interp.call({"ttk::style", "lookup", list_style, "-fieldbackground"}).str();
}

// While a drag of files is over the window the list takes on a light blue: a drop there is
// taken. Its own background comes back when the drag leaves or drops.
void AppLauncher::_enable_drops(platform::DropSource& drops) {
  const std::string background = list_background();
  const bool accepted = drops.accept_drops(
      listbox,
      [this](std::vector<std::string> paths) { launcher_->on_files_dropped(std::move(paths)); },
      [this, background](bool over) {
        const std::string shown = over ? kDropOverBackground : background;
        interp.call({"ttk::style", "configure", list_style, "-background", shown,
                     "-fieldbackground", shown});
      });
  if (!accepted) drop_hint_var.set(texts::kDropHintUnavailable);
}

std::optional<int> AppLauncher::selected_row() {
  const auto selected = interp.split_list(interp.call({listbox, "selection"}).str());
  if (!selected || selected->empty()) return std::nullopt;
  return tk::to_int(selected->front());
}

// The rows are made last to first, each at the front: a row put at the end would be placed
// after a walk over all the rows before it.
void AppLauncher::show_items(const std::vector<LaunchItem>& items, std::optional<int> select) {
  // Deleted last to first: given first to last, Tk takes quadratic time to let go of the rows'
  // images (about 200 ms at 10,000 rows, against 4 ms).
  const auto ids = interp.split_list(interp.call({listbox, "children", ""}).str());
  if (ids && !ids->empty()) {
    std::vector<tk::Obj> reversed(ids->rbegin(), ids->rend());
    interp.call({listbox, "delete", tk::Obj::list(reversed)});
  }
  row_count_ = static_cast<int>(items.size());
  for (int row = row_count_ - 1; row >= 0; --row) {
    const LaunchItem& item = items[static_cast<std::size_t>(row)];
    interp.call({listbox, "insert", "", 0, "-id", row_id(row), "-text", make_display_text(item),
                 "-image", row_icons_->image_for(item)});
  }
  if (row_count_ > 0) {
    interp.call({"place", "forget", empty_hint});
    // The keyboard's row, from which Up and Down move, as a plain list has one.
    interp.call({listbox, "focus", row_id(0)});
  } else {
    interp.call(
        {"place", empty_hint, "-in", listbox, "-relx", "0.5", "-rely", "0.5", "-anchor", "center"});
  }
  row_icons_->rows_changed();
  if (select) {
    select_row(*select);
  } else {
    update_detail();
  }
}

void AppLauncher::select_row(int row) {
  _select_quietly(row);
  interp.call({listbox, "see", row_id(row)});
  update_detail();
}

void AppLauncher::_select_quietly(int row) {
  if (row < 0 || row >= row_count_) return;
  interp.call({listbox, "selection", "set", row_id(row)});
  interp.call({listbox, "focus", row_id(row)});
}

void AppLauncher::select_by_key(const std::string& key) {
  const int count = row_count_;
  if (count == 0) return;
  const int current = selected_row().value_or(0);
  int row = current;
  if (key == "home") {
    row = 0;
  } else if (key == "end") {
    row = count - 1;
  } else if (key == "focus") {
    const std::string focus = interp.call({listbox, "focus"}).str();
    row = focus.empty() ? current : tk::to_int(focus);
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

// The row under y, else the nearest row that is shown: the first above the rows, the last shown
// below them (as a plain list answers).
int AppLauncher::nearest_row(int y) {
  if (row_count_ == 0) return -1;
  const auto view = interp.split_list(interp.call({listbox, "yview"}).str());
  const int first =
      view && view->size() == 2
          ? std::clamp(static_cast<int>(std::floor(tk::to_double(view->at(0)) * row_count_ + 0.5)),
                       0, row_count_ - 1)
          : 0;
  const auto box = interp.split_list(interp.call({listbox, "bbox", row_id(first)}).str());
  if (!box || box->size() != 4) return first;
  const int top = tk::to_int(box->at(1));
  const int height = std::max(1, tk::to_int(box->at(3)));
  const int widget_height = tk::to_int(interp.call({"winfo", "height", listbox}).str());
  // The last row shown, even in part.
  const int shown = std::max(1, (widget_height - top + height - 1) / height);
  const int last_shown = std::min(row_count_ - 1, first + shown - 1);
  const int row = y < top ? first : first + (y - top) / height;
  return std::clamp(row, first, last_shown);
}

bool AppLauncher::pointer_on_row(int row, int x, int y) {
  if (row < 0 || x < 0 || y < 0 ||
      x >= tk::to_int(interp.call({"winfo", "width", listbox}).str()) ||
      y >= tk::to_int(interp.call({"winfo", "height", listbox}).str())) {
    return false;
  }
  // Above the last row, the nearest row is the one under the pointer.
  if (row < row_count_ - 1) return true;
  const auto box = interp.split_list(interp.call({listbox, "bbox", row_id(row)}).str());
  if (!box || box->size() != 4) return false;
  return y < tk::to_int(box->at(1)) + tk::to_int(box->at(3));
}

}  // namespace tessarin
