// The main window's widgets, their placement, and the Tcl commands they run.
#include <string>
#include <vector>

#include "app/texts.h"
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
  // may consume their event answer 1. A press and a drag then select the nearest row, as a
  // plain list does under the pointer.
  using RowGesture = void (Launcher::*)(int, bool);
  struct Gesture {
    const char* name;
    RowGesture method;
    bool selects;
  };
  const std::vector<Gesture> row_gestures = {
      {"on_left_button_press", &Launcher::on_left_button_press, true},
      {"on_drag_motion", &Launcher::on_drag_motion, true},
      {"on_double_click", &Launcher::on_double_click, false},
  };
  for (const Gesture& gesture : row_gestures) {
    interp.create_command(
        std::string("::tessarin::") + gesture.name, [this, gesture](const auto& args) {
          const int x = to_int(arg(args, 0));
          const int y = to_int(arg(args, 1));
          const int row = nearest_row(y);
          (launcher_.get()->*gesture.method)(row, pointer_on_row(row, x, y));
          if (gesture.selects && row >= 0 && selected_row() != row && interp.main_window_exists()) {
            _select_quietly(row);
          }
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

void AppLauncher::_build_ui(IconFinder finder) {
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
  _build_list(std::move(finder));
  _build_detail();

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
