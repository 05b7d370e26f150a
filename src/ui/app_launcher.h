#pragma once

#include <optional>
#include <string>
#include <vector>

#include "launch/opener.h"
#include "model/launch_item.h"
#include "storage/item_file.h"
#include "storage/settings_file.h"
#include "tk/interp.h"
#include "ui/dialogs.h"

namespace tessarin {

// The address shown after the program's name in the window title.
inline constexpr const char* kProjectAddress = "https://github.com/tessarin/tessarin";

// The selected row and its item.
struct SelectedItem {
  int row;
  LaunchItem item;
};

// The one controller: owns the item list, the settings and every widget for the whole run.
// Its methods live in ui/ (window, list, gestures), launch/ (opening items) and commands/.
class AppLauncher {
 public:
  // Builds the window on the interpreter's main window "." and fills the list.
  AppLauncher(tk::Interp& interp, Dialogs& dialogs, Opener& opener, bool drop_available);
  AppLauncher(const AppLauncher&) = delete;
  AppLauncher& operator=(const AppLauncher&) = delete;

  // Item rules, as the commands use them.
  std::string detect_item_type(const std::string& path) const;
  std::string guess_name(const std::string& item_type, const std::string& path) const;
  std::string get_type_text(const std::string& item_type) const;
  std::string get_type_marker(const std::string& item_type) const;
  std::string make_display_text(const LaunchItem& item) const;
  bool exists_duplicate(const LaunchItem& new_item,
                        std::optional<std::size_t> exclude_index = std::nullopt) const;

  // The two files.
  Settings load_settings() const;
  void save_settings();
  void load_items();
  // Writes the whole list; on failure tells the user and answers false.
  bool save_items();

  // The list and the detail panel.
  void refresh_listbox(std::optional<int> keep_index = std::nullopt);
  std::optional<int> get_selected_index();
  std::optional<SelectedItem> get_selected_item();
  void update_detail();
  void select_index(int index);
  int nearest_row(int y);

  // Launch mode and list gestures; the two that may consume their event answer true when they do.
  void on_toggle_single_click();
  void on_left_button_press(int y);
  void on_drag_motion(int y);
  bool on_left_button_release(int y);
  bool ctrl_click_launch(int y);
  void on_double_click(int y);
  void show_context_menu(int y, int screen_x, int screen_y);

  // Launching.
  void launch_all_items();
  void launch_selected_item();
  void _launch(const LaunchItem& item);
  void _remove_missing_path(const std::string& target);

  // Item commands run by the buttons and the pop-up menu.
  void add_file_item();
  void add_url_item();
  void edit_selected_item();
  void remove_selected_item();
  void move_selected_up();
  void move_selected_down();
  // Files dropped onto the list; data is the drop's list of paths in Tcl list notation.
  void on_files_dropped(const std::string& data);

  // Fields. Widgets are Tk path names.
  tk::Interp& interp;
  Dialogs& dialogs;
  Opener& opener;
  std::string root = ".";
  std::vector<LaunchItem> items;
  std::string data_file;
  std::string settings_file;
  Settings settings;
  tk::Variable single_click_launch_var;
  tk::Variable status_var;
  tk::Variable detail_name_var;
  tk::Variable detail_type_var;
  tk::Variable detail_path_var;
  std::optional<tk::Variable> drop_hint_var;
  // Gesture state: the row at which the current left-button gesture started, and whether it
  // has moved an item.
  std::optional<int> drag_start_index;
  bool drag_moved = false;

  std::string single_click_check;
  std::string listbox;
  std::string add_file_button;
  std::string add_url_button;
  std::string edit_button;
  std::string remove_button;
  std::string launch_all_button;
  std::string open_button;
  std::string context_menu;

 private:
  void _build_ui();
  void _register_commands();
  void _enable_drop_if_available();
  void _move_selected(int step);
  // The selected item, or nothing after telling the user to select one first.
  std::optional<SelectedItem> _selected_item_or_notice();
  // A left-button press at row (none when it is not a row) starts a gesture there.
  void _start_gesture_at(int row);
  // Adding: the name prompt (no value when cancelled), and the duplicate test with the append.
  std::optional<std::string> _ask_new_item_name(const std::string& default_name);
  void _append_new_item(const LaunchItem& item, const char* duplicate_text);
  // Editing: the new path of an item (no value when the user gave up or it was refused).
  std::optional<std::string> _ask_edited_path(const LaunchItem& item);
  bool is_row(int row) const { return row >= 0 && row < static_cast<int>(items.size()); }
  bool single_click_mode() const { return single_click_launch_var.get_bool(); }

  bool drop_available_;
  std::optional<ItemFile> item_file_;
  // One open per gesture: set when the release of a plain click opened its item (a double-click
  // that follows opens nothing more), and when a press opened an item (its release opens nothing).
  bool click_opened_item_ = false;
  bool press_opened_item_ = false;
  bool launching_all_ = false;  // while launch_all_items runs
};

}  // namespace tessarin
