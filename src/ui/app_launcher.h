// The main window: its widgets and bindings, showing the list that a Launcher keeps.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs.h"
#include "app/launcher.h"
#include "app/list_view.h"
#include "platform/drop/drop_source.h"
#include "platform/files/file_change_watch.h"
#include "platform/open/opener.h"
#include "tk/interp.h"
#include "tk/off_thread_calls.h"
#include "ui/compact_layout.h"
#include "ui/row_icons.h"
#include "ui/screen_sizes.h"
#include "ui/tooltip.h"

namespace tessarin {

// The address shown after the program's name in the window title.
inline constexpr const char* kProjectAddress = "https://github.com/tessarin/tessarin";
// The list's background while a drag of files is over the window.
inline constexpr const char* kDropOverBackground = "#dcecff";

class AppLauncher : public ListView {
 public:
  // Builds the window on the interpreter's main window "." and starts the list in folder (the
  // working directory when empty), which reads and writes the two files there. The pop-up menu
  // is made, and the list accepts drops from drops, once the event loop is first idle; opener and
  // drops must outlive the window. The rows' icons are looked up through finder.
  AppLauncher(tk::Interp& interp, Dialogs& dialogs, platform::Opener& opener,
              platform::DropSource& drops, const std::filesystem::path& folder = {},
              IconFinder finder = system_icon_finder());
  // Cancels the find's pending timer and the pending menu and drop target, whose commands would
  // reach this window.
  ~AppLauncher() override;
  AppLauncher(const AppLauncher&) = delete;
  AppLauncher& operator=(const AppLauncher&) = delete;

  Launcher& launcher() { return *launcher_; }
  const std::vector<LaunchItem>& items() const { return launcher_->items(); }

  // ListView.
  std::optional<int> selected_row() override;
  void show_items(const std::vector<LaunchItem>& items, std::optional<int> select) override;
  void select_row(int row) override;
  void show_mode(bool single_click) override;
  void show_find(const std::string& text, bool matched) override;
  void show_unsaved(bool unsaved) override;
  void schedule_pending_drops() override;
  void run_off_window_thread(std::function<platform::Status()> call,
                             std::function<void(platform::Status)> answer) override;
  bool let_events_run() override;
  void copy_text(const std::string& text) override;
  void item_opened() override;

  // The key that summons the window, as the empty list's advice names it; empty for none.
  void show_summon_key(const std::string& chord);
  // An entry of the pop-up menu; an empty label is a separator.
  struct MenuEntry {
    std::string label;
    std::string command;
    std::string accelerator;  // the key shown at the entry's right edge
  };
  // Adds entry at the end of the pop-up menu, now or once the menu is made.
  void add_menu_entry(MenuEntry entry);

  // The window's close button: closes the window, which ends the program, once the list may
  // close (asking first while it is not saved).
  void request_close();

  // Waits until no call runs away from the window's thread any more; their answers may still wait
  // in the event queue.
  void wait_for_off_thread_calls() { off_thread_calls_.wait_for_calls(); }

  // The detail panel shows the selected item, or that none is selected.
  void update_detail();
  // Shows each of the detail panel's values on one line, shortened in the middle where it is
  // wider than the panel; the whole value is then the value's tooltip.
  void fit_detail_values();
  // Selects the row a list key leads to: "home" the first, "end" the last, "page_up" and
  // "page_down" the row a page of fully shown rows (less one, for context) before or after the
  // selected one, kept within the list. Nothing happens in an empty list.
  void select_by_key(const std::string& key);
  // The row nearest a pointer position in the list's own coordinates; -1 for an empty list.
  int nearest_row(int y);
  // Whether a pointer position in the list's own coordinates is on row itself: inside the list
  // and not on the empty area below its last row.
  bool pointer_on_row(int row, int x, int y);

  // Widgets are Tk path names; bound texts are Tcl variables.
  tk::Interp& interp;
  tk::Variable single_click_launch_var;
  tk::Variable status_var;
  tk::Variable detail_name_var;
  tk::Variable detail_type_var;
  tk::Variable detail_path_var;
  tk::Variable drop_hint_var;
  tk::Variable empty_hint_var;  // the empty list's advice
  std::string single_click_check;
  std::string mode_frame = ".mode_frame";  // the row of the mode's check box and status
  std::string list_frame = ".list_frame";  // the list's labelled frame, made by _build_ui
  std::string listbox;  // the list: a tree view of one level, row ids "0", "1", ...
  std::string list_style = "Tessarin.Treeview";  // the list's own style: colours, row height
  std::string empty_hint;  // the label of the empty list's advice, over the list
  std::string add_file_button;
  std::string add_url_button;
  std::string add_installed_button;
  std::string edit_button;
  std::string remove_button;
  std::string launch_all_button;
  std::string open_button;
  std::string context_menu = ".context_menu";  // made once the event loop is first idle
  std::vector<std::string> detail_values;      // the labels of the detail panel's name, type, path
  std::unique_ptr<Tooltip> tooltip;
  std::unique_ptr<CompactLayout> layout;  // keeps the list at least three rows high
  // Whether every row shown has its icon: no lookup runs or waits.
  bool icons_settled() const { return row_icons_->settled(); }
  // The list's background as its style has it now (light blue while files are dragged over it).
  std::string list_background();
  // Set by whoever sends a summoned window back: an item was opened; Escape was pressed on the
  // list while no find was in progress.
  std::function<void()> on_item_opened;
  std::function<void()> on_escape_without_find;

 private:
  void _build_ui(IconFinder finder);
  // The list panel and the detail panel (list_panel.cpp, detail_panel.cpp).
  void _build_list(IconFinder finder);
  void _build_detail();
  // Selects row (if it is one) and gives it the keyboard's focus, without scrolling to it.
  void _select_quietly(int row);
  // The menu has the entry to run as administrator where opener can.
  void _build_menu(const platform::Opener& opener);
  void _add_menu_entry(const MenuEntry& entry);
  // Makes the menu and the drop target, the first time only.
  void _finish_window();
  void _register_commands();
  void _enable_drops(platform::DropSource& drops);

  ScreenSizes sizes_;                  // every size below given in pixels goes through it
  std::string list_frame_foreground_;  // its title's colour while the list is saved
  std::unique_ptr<Launcher> launcher_;
  // Shows a list another writer put in the item file (ended before the launcher).
  std::unique_ptr<platform::FileChangeWatch> item_file_watch_;
  // After the launcher: gone first, so that no answer reaches a launcher that is gone.
  tk::OffThreadCalls off_thread_calls_;
  // After the calls it runs on: gone before them, so that an answer never reaches it.
  std::unique_ptr<RowIcons> row_icons_;
  int row_count_ = 0;                    // the rows the list shows
  std::string find_timer_;               // the pending "after" that ends the find, if any
  std::vector<bool> detail_shortened_;   // per detail value: shown shortened
  std::function<void()> finish_window_;  // makes the menu and the drop target; null once done
  bool menu_built_ = false;
  std::vector<MenuEntry> extra_menu_entries_;  // added before the menu was made
};

}  // namespace tessarin
