// The main window's widgets, their placement, and the Tcl commands they run.
#include <string>
#include <vector>

#include "app/texts.h"
#include "platform/desktop/input_method.h"
#include "ui/app_launcher.h"
#include "ui/check_box_images.h"
#include "ui/start_trace.h"

namespace tessarin {

namespace {

int to_int(const std::string& text) {
  try {
    return std::stoi(text);
  } catch (const std::exception&) {
    return -1;  // never a row
  }
}

const std::string& arg(const std::vector<std::string>& args, std::size_t i) {
  static const std::string kEmpty;
  return i < args.size() ? args[i] : kEmpty;
}

// The pop-up menu's entries whose state follows the selected item.
constexpr const char* kShowInFolderLabel = texts::kMenuShowInFolder;
constexpr const char* kRunAsAdministratorLabel = texts::kMenuRunAsAdministrator;
// The entries that act on the selected item, resting while the list is empty.
constexpr const char* kItemMenuLabels[] = {texts::kMenuOpen,     texts::kMenuEdit,
                                           texts::kMoveUpButton, texts::kMoveDownButton,
                                           texts::kMenuRemove,   texts::kMenuCopyPath};

constexpr std::pair<const char*, const char*> kAddMenuEntries[] = {
    {texts::kAddFileEntry, "::tessarin::add_file_item"},
    {texts::kAddUrlEntry, "::tessarin::add_url_item"},
    {texts::kAddInstalledEntry, "::tessarin::add_installed_programs"},
};

struct ButtonDef {
  std::string AppLauncher::*field;  // null for buttons held in no field
  const char* name;
  const char* text;
  int width;
  const char* background;
  const char* command;
};

}  // namespace

void AppLauncher::_register_commands() {
  auto simple = [this](const char* name, void (Launcher::*method)()) {
    interp.create_command(std::string("::tessarin::") + name, [this, method](const auto&) {
      (launcher_.get()->*method)();
      return std::string();
    });
  };
  simple("launch_selected_item", &Launcher::launch_selected_item);
  simple("launch_all_items", &Launcher::launch_all_items);
  simple("add_file_item", &Launcher::add_file_item);
  simple("add_url_item", &Launcher::add_url_item);
  simple("add_installed_programs", &Launcher::add_installed_programs);
  simple("edit_selected_item", &Launcher::edit_selected_item);
  simple("remove_selected_item", &Launcher::remove_selected_item);
  simple("move_selected_up", &Launcher::move_selected_up);
  simple("move_selected_down", &Launcher::move_selected_down);
  simple("process_pending_drops", &Launcher::process_pending_drops);
  simple("show_selected_in_folder", &Launcher::show_selected_in_folder);
  simple("copy_selected_path", &Launcher::copy_selected_path);
  simple("run_selected_as_administrator", &Launcher::run_selected_as_administrator);
  interp.create_command("::tessarin::update_detail", [this](const auto&) {
    update_detail();
    return std::string();
  });
  interp.create_command("::tessarin::fit_detail_values", [this](const auto&) {
    fit_detail_values();
    return std::string();
  });
  // Finding by typing: one key's text (%A) from the list; it answers 1 when the key was taken,
  // so that the list's own binding does not run for it. Only printable text is taken, never
  // a blank (the list's space key keeps its meaning).
  interp.create_command("::tessarin::find_key", [this](const auto& args) {
    const std::string& typed = arg(args, 0);
    const bool printable =
        !typed.empty() && static_cast<unsigned char>(typed[0]) > ' ' && typed[0] != '\x7f';
    if (printable) launcher_->find_type(typed);
    return std::string(printable ? "1" : "0");
  });
  // Home, End, Page Up and Page Down: the key's name, as select_by_key takes it.
  interp.create_command("::tessarin::select_by_key", [this](const auto& args) {
    select_by_key(arg(args, 0));
    return std::string();
  });
  simple("find_back", &Launcher::find_back);
  simple("end_find", &Launcher::end_find);
  // Escape ends a find; with none in progress it may send a summoned window back.
  interp.create_command("::tessarin::escape_key", [this](const auto&) {
    if (launcher_->finding()) {
      launcher_->end_find();
    } else if (on_escape_without_find) {
      on_escape_without_find();
    }
    return std::string();
  });
  simple("open_on_enter", &Launcher::open_on_enter);
  interp.create_command("::tessarin::on_toggle_single_click", [this](const auto&) {
    launcher_->on_toggle_single_click(single_click_launch_var.get_bool());
    return std::string();
  });

  // Gestures at the row nearest the pointer (x, y), and whether it is on that row; the two that
  // may consume their event answer 1.
  using RowGesture = void (Launcher::*)(int, bool);
  const std::vector<std::pair<const char*, RowGesture>> row_gestures = {
      {"on_left_button_press", &Launcher::on_left_button_press},
      {"on_drag_motion", &Launcher::on_drag_motion},
      {"on_double_click", &Launcher::on_double_click},
  };
  for (const auto& [name, method] : row_gestures) {
    interp.create_command(std::string("::tessarin::") + name,
                          [this, method = method](const auto& args) {
                            const int x = to_int(arg(args, 0));
                            const int y = to_int(arg(args, 1));
                            const int row = nearest_row(y);
                            (launcher_.get()->*method)(row, pointer_on_row(row, x, y));
                            return std::string();
                          });
  }
  using ConsumingGesture = bool (Launcher::*)(int, bool);
  const std::vector<std::pair<const char*, ConsumingGesture>> consuming_gestures = {
      {"on_left_button_release", &Launcher::on_left_button_release},
      {"ctrl_click_launch", &Launcher::ctrl_click_launch},
  };
  for (const auto& [name, method] : consuming_gestures) {
    interp.create_command(
        std::string("::tessarin::") + name, [this, method = method](const auto& args) {
          const int x = to_int(arg(args, 0));
          const int y = to_int(arg(args, 1));
          const int row = nearest_row(y);
          const bool consumed = (launcher_.get()->*method)(row, pointer_on_row(row, x, y));
          return std::string(consumed ? "1" : "0");
        });
  }
  // The menu opens on an empty list too, to add the first items; its item entries then rest.
  interp.create_command("::tessarin::show_context_menu", [this](const auto& args) {
    _finish_window();
    if (launcher_->on_context_menu(nearest_row(to_int(arg(args, 0))))) {
      const bool any = !launcher_->items().empty();
      const MenuOffers offers = launcher_->menu_offers();
      const auto state = [](bool offered) { return offered ? "normal" : "disabled"; };
      for (const char* label : kItemMenuLabels) {
        interp.call({context_menu, "entryconfigure", label, "-state", state(any)});
      }
      interp.call({context_menu, "entryconfigure", kShowInFolderLabel, "-state",
                   state(offers.show_in_folder)});
      if (launcher_->offers_run_as_administrator()) {
        interp.call({context_menu, "entryconfigure", kRunAsAdministratorLabel, "-state",
                     state(offers.run_as_administrator)});
      }
      interp.call({"tk_popup", context_menu, to_int(arg(args, 1)), to_int(arg(args, 2))});
    }
    return std::string();
  });
}

// While a drag of files is over the window the list takes on a light blue: a drop there is
// taken. Its own background comes back when the drag leaves or drops.
void AppLauncher::_enable_drops(platform::DropSource& drops) {
  const std::string background = interp.call({listbox, "cget", "-background"}).str();
  const bool accepted = drops.accept_drops(
      listbox,
      [this](std::vector<std::string> paths) { launcher_->on_files_dropped(std::move(paths)); },
      [this, background](bool over) {
        interp.call({listbox, "configure", "-background", over ? kDropOverBackground : background});
      });
  if (!accepted) drop_hint_var.set(texts::kDropHintUnavailable);
}

void AppLauncher::_build_ui() {
  _register_commands();
  auto& tcl = interp;

  // The tip line, centred at its natural size.
  tcl.call({"label", ".top_tip", "-text", texts::kTopTip, "-foreground", "#555555"});
  tcl.call({"pack", ".top_tip", "-side", "top", "-pady", sizes_.pad(10, 4)});

  // The mode row.
  tcl.call({"frame", ".mode_frame"});
  tcl.call({"pack", ".mode_frame", "-side", "top", "-fill", "x", "-padx", sizes_.px(12), "-pady",
            sizes_.pad(0, 6)});
  single_click_check = ".mode_frame.single_click_check";
  tcl.call({"checkbutton", single_click_check, "-text", texts::kSingleClickCheck, "-variable",
            single_click_launch_var.name(), "-onvalue", 1, "-offvalue", 0, "-command",
            "::tessarin::on_toggle_single_click", "-anchor", "w"});
  use_scaled_check_box(tcl, sizes_, single_click_check);
  tcl.call({"label", ".mode_frame.status_label", "-textvariable", status_var.name(), "-foreground",
            "#666666", "-anchor", "w"});
  tcl.call({"pack", single_click_check, "-side", "left"});
  tcl.call({"pack", ".mode_frame.status_label", "-side", "left", "-padx", sizes_.pad(12, 0)});

  // The list with its scroll bar and the drop hint. The panels below the list are packed ahead
  // of it (from the bottom up), so a short window shrinks the list and never cuts a panel.
  tcl.call({"labelframe", ".list_frame", "-text", texts::kListFrameTitle});
  tcl.call({"pack", ".list_frame", "-side", "top", "-fill", "both", "-expand", 1, "-padx",
            sizes_.px(12), "-pady", sizes_.pad(0, 8)});
  tcl.call({"frame", ".list_frame.list_inner"});
  tcl.call({"pack", ".list_frame.list_inner", "-side", "top", "-fill", "both", "-expand", 1,
            "-padx", sizes_.px(6), "-pady", sizes_.pad(4, 6)});
  listbox = ".list_frame.list_inner.listbox";
  const std::string scrollbar = ".list_frame.list_inner.scrollbar";
  tcl.call({"listbox", listbox, "-width", 90, "-height", 14, "-selectmode", "browse",
            "-activestyle", "none", "-exportselection", 0, "-yscrollcommand", scrollbar + " set"});
  tcl.call({"scrollbar", scrollbar, "-orient", "vertical", "-command", listbox + " yview"});
  // The scroll bar is packed first so that a narrow window cuts the list, never the scroll bar.
  tcl.call({"pack", scrollbar, "-side", "right", "-fill", "y"});
  tcl.call({"pack", listbox, "-side", "left", "-fill", "both", "-expand", 1});
  // Typing finds: the list's keys bypass the input method, whatever mode it is in, so a
  // Chinese input method left on does not compose them; the prompts keep it.
  platform::keep_input_method_off(tcl, listbox);

  // List gestures. Tk's binding order does the dispatch: the widget's own bindings run before
  // the Listbox class bindings, the most specific event pattern wins, and "break" skips the
  // class binding. Only fixed scripts are bound; every value arrives as a %-substitution.
  const std::vector<std::pair<const char*, const char*>> bindings = {
      {"<Double-Button-1>", "::tessarin::on_double_click %x %y"},
      {"<Return>", "::tessarin::open_on_enter"},
      {"<Control-Button-1>", "if {[::tessarin::ctrl_click_launch %x %y]} break"},
      {"<Button-3>", "::tessarin::show_context_menu %y %X %Y"},
      {"<<ListboxSelect>>", "::tessarin::update_detail"},
      {"<Button-1>", "::tessarin::on_left_button_press %x %y"},
      {"<ButtonRelease-1>", "if {[::tessarin::on_left_button_release %x %y]} break"},
      {"<B1-Motion>", "::tessarin::on_drag_motion %x %y"},
      // Typed text finds an item; keys held with Control or Alt are shortcuts, never a find,
      // and keys with bindings of their own (Return, Escape, BackSpace) never reach <KeyPress>.
      {"<KeyPress>", "if {[::tessarin::find_key %A]} break"},
      {"<Control-KeyPress>", "# not a find"},
      {"<Alt-KeyPress>", "# not a find"},
      {"<BackSpace>", "::tessarin::find_back"},
      {"<Escape>", "::tessarin::escape_key"},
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
  };
  for (const auto& [event, script] : bindings) tcl.call({"bind", listbox, event, script});

  // The advice of an empty list, centred over it in the list's own colours; shown by show_items
  // while the list is empty. A right press on it opens the list's menu.
  empty_hint = ".list_frame.list_inner.empty_hint";
  tcl.call({"label", empty_hint, "-textvariable", empty_hint_var.name(), "-foreground", "#777777",
            "-background", tcl.call({listbox, "cget", "-background"}), "-justify", "center",
            "-wraplength", sizes_.px(520)});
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

  // The detail panel: a fixed 110 pixels high (at 96 DPI) whatever its labels need.
  tcl.call({"labelframe", ".detail_box", "-text", texts::kDetailTitle, "-height", sizes_.px(110)});
  tcl.call({"pack", "propagate", ".detail_box", 0});
  tcl.call({"pack", ".detail_box", "-side", "bottom", "-before", ".list_frame", "-fill", "x",
            "-padx", sizes_.px(12), "-pady", sizes_.pad(0, 10)});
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

  // The button panel, centred at its natural size.
  tcl.call({"labelframe", ".btn_frame", "-text", texts::kButtonFrameTitle});
  tcl.call({"pack", ".btn_frame", "-side", "bottom", "-before", ".detail_box", "-fill", "x",
            "-padx", sizes_.px(12), "-pady", sizes_.pad(0, 8)});
  tcl.call({"frame", ".btn_frame.btn_inner"});
  tcl.call({"pack", ".btn_frame.btn_inner", "-padx", sizes_.px(8), "-pady", sizes_.px(8)});
  const std::vector<std::vector<ButtonDef>> button_rows = {
      {
          {&AppLauncher::add_file_button, "add_file", texts::kAddFileButton, 18, "lightgreen",
           "::tessarin::add_file_item"},
          {&AppLauncher::add_url_button, "add_url", texts::kAddUrlButton, 14, "#d8f0ff",
           "::tessarin::add_url_item"},
          {&AppLauncher::edit_button, "edit", texts::kEditButton, 14, "#ffe8a3",
           "::tessarin::edit_selected_item"},
          {&AppLauncher::remove_button, "remove", texts::kRemoveButton, 14, "tomato",
           "::tessarin::remove_selected_item"},
      },
      {
          {&AppLauncher::launch_all_button, "launch_all", texts::kLaunchAllButton, 18, "lightblue",
           "::tessarin::launch_all_items"},
          {&AppLauncher::open_button, "open", texts::kOpenButton, 14, "#cfe8ff",
           "::tessarin::launch_selected_item"},
          {nullptr, "move_up", texts::kMoveUpButton, 10, "#f0f0f0", "::tessarin::move_selected_up"},
          {nullptr, "move_down", texts::kMoveDownButton, 10, "#f0f0f0",
           "::tessarin::move_selected_down"},
      },
  };
  for (int row = 0; row < static_cast<int>(button_rows.size()); ++row) {
    for (int column = 0; column < static_cast<int>(button_rows[row].size()); ++column) {
      const ButtonDef& button = button_rows[row][column];
      const std::string path = std::string(".btn_frame.btn_inner.") + button.name;
      tcl.call({"button", path, "-text", button.text, "-width", button.width, "-background",
                button.background, "-command", button.command});
      tcl.call({"grid", path, "-row", row, "-column", column, "-padx", sizes_.px(5), "-pady",
                sizes_.pad(row == 0 ? 4 : 6, 4)});
      if (button.field != nullptr) this->*button.field = path;
    }
  }

  trace_start_step("widgets");

  // A short window (a small screen at a high scale) first gives up its margins, then the fixed
  // panels' spare height, so that the list keeps three rows while the screen allows it; fitted
  // whenever the window takes a height.
  layout = std::make_unique<CompactLayout>(tcl, listbox, ".detail_box", 3);
  interp.create_command("::tessarin::fit_layout", [this](const auto& args) {
    const std::string& widget = arg(args, 0);
    if (!widget.empty() && widget.find('.', 1) == std::string::npos) {
      layout->fit(to_int(interp.call({"winfo", "height", "."}).str()));
    }
    return std::string();
  });
  // Bindings of "." run for every widget in the window too: the window's own sizes count, and
  // those of the panels it holds, which they take once Tk's geometry has placed them (the window
  // may have had its size before its widgets asked for theirs: a drop target registered before
  // the window is mapped makes it exist early, and nothing changes its size later).
  tcl.call({"bind", ".", "<Configure>", "::tessarin::fit_layout %W"});
  trace_start_step("compact layout");
}

// The pop-up menu of the list, with the entries others added meanwhile at its end.
void AppLauncher::_build_menu(const platform::Opener& opener) {
  interp.call({"menu", context_menu, "-tearoff", 0});
  std::vector<MenuEntry> entries = {
      {texts::kMenuOpen, "::tessarin::launch_selected_item", "Enter"},
      {texts::kMenuEdit, "::tessarin::edit_selected_item", "F2"},
      {texts::kMoveUpButton, "::tessarin::move_selected_up", "Ctrl+Up"},
      {texts::kMoveDownButton, "::tessarin::move_selected_down", "Ctrl+Down"},
      {texts::kMenuRemove, "::tessarin::remove_selected_item", "Delete"},
      {},  // a separator
      {kShowInFolderLabel, "::tessarin::show_selected_in_folder", ""},
      {texts::kMenuCopyPath, "::tessarin::copy_selected_path", "Ctrl+C"},
  };
  if (opener.can_run_as_administrator()) {
    entries.push_back({kRunAsAdministratorLabel, "::tessarin::run_selected_as_administrator", ""});
  }
  // Adding, which an empty list needs first.
  entries.push_back({});
  for (const auto& [label, command] : kAddMenuEntries) entries.push_back({label, command, ""});
  for (const MenuEntry& entry : entries) _add_menu_entry(entry);
  for (const MenuEntry& entry : extra_menu_entries_) _add_menu_entry(entry);
  menu_built_ = true;
}

void AppLauncher::_add_menu_entry(const MenuEntry& entry) {
  if (entry.label.empty()) {
    interp.call({context_menu, "add", "separator"});
  } else {
    interp.call({context_menu, "add", "command", "-label", entry.label, "-command", entry.command,
                 "-accelerator", entry.accelerator});
  }
}

}  // namespace tessarin
