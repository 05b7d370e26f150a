// The list's logic without the window: the items, the launch mode, the gestures and every
// command, asking the user through Dialogs and showing results through a ListView.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/gestures.h"
#include "app/held_work.h"
#include "app/list_view.h"
#include "model/item_finder.h"
#include "model/item_rules.h"
#include "model/launch_item.h"
#include "platform/files/file_path_rule.h"
#include "platform/open/opener.h"
#include "storage/item_file.h"
#include "storage/settings_file.h"

namespace tessarin {

// The name a file gives itself (a desktop entry's Name in the user's language), trimmed as a
// stored name; nothing when it has none or only blanks.
std::optional<std::string> own_item_name(const std::string& path);

// Whether anything exists at path (UTF-8); a path that cannot be examined counts as missing.
bool file_exists(const std::string& path);

// The selected row and a copy of its item.
struct SelectedItem {
  int row;
  LaunchItem item;
};

// What the pop-up menu offers for the selected item.
struct MenuOffers {
  bool show_in_folder = false;        // not for a web address
  bool run_as_administrator = false;  // programs, batch files and shortcuts, where the system can
};

// Every command runs to its end on the GUI thread. While one waits for a dialog, Tk still runs
// other events: those are refused (gestures, buttons) or held (drops, answers) until it ends, and
// no row number or reference into the items is kept across a dialog. The pop-up menu's calls to
// the file manager and to the system's consent prompt run away from the window's thread: their
// answers arrive later, held like drops while a command waits for the user.
class Launcher {
 public:
  // The list of the two files in folder (the working directory when empty); reads nothing yet.
  // File paths are stored in the form and told apart by the rule of path_rule's system.
  Launcher(Dialogs& dialogs, platform::Opener& opener, ListView& view,
           const std::filesystem::path& folder = {},
           FilePathRule path_rule = platform::system_file_path_rule());
  // Reads the settings file and the item file (writing the item file back), shows the list
  // with row 0 selected and applies the launch mode (writing the settings file); each file is
  // written only where its bytes would differ. Shows a dialog
  // when the write-back fails or kept a copy, or when the item file cannot be read (the list
  // then shows as unsaved until the file is read or written).
  void start();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  const std::vector<LaunchItem>& items() const { return items_; }
  const std::filesystem::path& item_file() const { return item_file_.file(); }
  // The mode in force: the user's choice, off while an edit runs.
  bool single_click_mode() const { return settings_.single_click_launch && !edit_running_; }
  // A command is waiting for the user.
  bool busy() const { return held_.command_running(); }
  // The list on screen is not what the item file holds (shown as 未保存).
  bool unsaved() const { return unsaved_.has_value(); }
  // The window is asked to close, which ends the program: true when it may. While the list is
  // not saved it asks first, with the reason: try again (save the list again, or read an
  // unreadable file again), close anyway, or go back. Never while a command waits for the user.
  bool may_close();

  // The list and the selection.
  void refresh_listbox(std::optional<int> keep_index = std::nullopt);
  std::optional<SelectedItem> get_selected_item();

  // Launch mode: the user's choice from the check box, stored in the settings file.
  void on_toggle_single_click(bool single_click);

  // List gestures at a row (the row nearest the pointer, -1 for an empty list); over_row says
  // whether the pointer is on that row (not on the empty area below the rows, nor outside the
  // list). The two that may consume their event answer true when they do.
  void on_left_button_press(int row, bool over_row = true);
  void on_drag_motion(int row, bool over_row = true);
  bool on_left_button_release(int row, bool over_row = true);
  bool ctrl_click_launch(int row, bool over_row = true);
  void on_double_click(int row, bool over_row = true);
  // Selects the row under a right-button press (none in an empty list); true when the pop-up
  // menu should open, which it does but while a command waits for the user.
  bool on_context_menu(int row);

  // Commands of the buttons and the pop-up menu.
  void launch_all_items();
  void launch_selected_item();
  void add_file_item();
  void add_url_item();
  // Offers the programs installed for this user (the menus' entries), sorted by name, those in
  // the list marked; the chosen ones are added as a drop adds files, with one summary.
  void add_installed_programs();
  void edit_selected_item();
  void remove_selected_item();
  void move_selected_up();
  void move_selected_down();
  // The pop-up menu's item commands after the separator, also on keys.
  void show_selected_in_folder();
  void copy_selected_path();
  void run_selected_as_administrator();
  // The offers for the selected item; none when nothing is selected.
  MenuOffers menu_offers();
  // Whether the system can run programs as administrator at all (the menu has the entry).
  bool offers_run_as_administrator() const { return opener_.can_run_as_administrator(); }

  // Finding an item by typing while the list has the focus. find_type adds one key's text and
  // selects the best match (the selection stays when nothing matches); find_back takes the last
  // character back; end_find ends the find (so does any command, gesture or list change) and
  // the status text shows the mode again.
  void find_type(const std::string& typed);
  void find_back();
  void end_find();
  // Enter on the list: opens the selected item, the one found when a find is in force; while
  // the find text matches nothing it ends the find and opens nothing, as the selection is then
  // not what the user typed.
  void open_on_enter();
  bool finding() const { return finder_.active(); }
  // How typing finds Chinese names (fuzzy pinyin, a double-pinyin scheme); ends any find.
  void set_find_options(const FindOptions& options);
  const FindOptions& find_options() const { return finder_.options(); }

  // Paths dropped onto the list. They are held and added once the event loop is idle and no
  // command waits for the user, so the drop is answered before any dialog opens.
  void on_files_dropped(std::vector<std::string> paths);
  // Takes in a change of the item file held while a command ran, then adds the held drops and
  // tells the held answers, in turn, while no command waits for the user.
  void process_pending_drops();

  // The item file may have been changed by another writer (its folder changed, or a timer came
  // round): a changed file's list is shown in place of the one in memory, without a box and
  // without writing anything; an unreadable one is left alone and the list shows as unsaved,
  // once no writer seems to be at work on it any more.
  // While a command waits for the user this is held until it ends.
  void on_item_file_changed();

 private:
  // Marks a command as running; the last one to end hands held drops on.
  class CommandScope {
   public:
    explicit CommandScope(Launcher& launcher) : launcher_(launcher) {
      if (launcher_.held_.begin_command()) launcher_.end_find();
    }
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;
    ~CommandScope();

   private:
    Launcher& launcher_;
  };

  bool save_items();
  // To be asked right before a change of the list that will be saved: true when the item file
  // was changed elsewhere, in which case its list is shown now, the user is told that the
  // change was not made, and the caller must not make it.
  bool _changed_elsewhere();
  // Takes in the item file after it changed on disk; action_refused says that a change of the
  // user's is given up for it, which the box then says. False when the file is gone by now:
  // nothing to follow.
  bool _follow_item_file(bool action_refused);
  // True when the item file cannot be read now but a writer may still be at work on it: it grew
  // since the last look, or was written less than a second ago. An idle window then waits for
  // the watch's next look instead of saying that the list cannot be read.
  bool _writer_may_be_at_work();
  void save_settings();
  bool is_row(int row) const { return row >= 0 && row < static_cast<int>(items_.size()); }
  void run_gesture(GestureEvent event, int row, bool over_row, bool* consumed);
  void _launch(LaunchItem item);
  // Tells the user what went wrong in opening target: a missing target may be taken off the list.
  void _answer_open_result(const std::string& target, const platform::Status& result);
  void _remove_missing_path(const std::string& target);
  // Runs call (an open action on target) away from the window's thread; its answer is told as
  // _answer_open_result tells it, once no command waits for the user.
  void _open_off_window_thread(const std::string& target, std::function<platform::Status()> call);
  void _move_selected(int step);
  // Adds dropped or chosen paths, then shows one summary under summary_title.
  void _add_files(const std::vector<std::string>& paths, const char* summary_title);
  // The chosen path when a file is there; otherwise nothing, after telling the user.
  std::optional<std::string> _existing_or_notice(const std::string& path);
  // The web address to store for typed (trimmed, not empty) text; nothing, after telling the
  // user what is accepted, when it cannot be one.
  std::optional<std::string> _completed_url_or_notice(const std::string& typed);
  // The selected item, or nothing after telling the user to select one first.
  std::optional<SelectedItem> _selected_item_or_notice();
  // The row that holds item now, preferring row; none when it is gone.
  std::optional<std::size_t> _find_row(const LaunchItem& item, int row) const;
  std::optional<std::string> _ask_new_item_name(const std::string& default_name);
  void _append_new_item(const LaunchItem& item, const char* duplicate_text);
  std::optional<std::string> _ask_edited_path(const LaunchItem& item);
  void _report(const ItemSaveResult& result);
  // Why the list on screen is not what the item file holds: its last save failed, or the file
  // could not be read; with the reason the boxes give.
  struct Unsaved {
    bool save_failed = false;
    std::string reason;
  };
  // Remembers it; the window's mark follows where it changes.
  void _set_unsaved(std::optional<Unsaved> unsaved);
  // The item file's full path (as given where it cannot be made absolute), UTF-8, for boxes.
  std::string _full_item_file_path() const;
  // Why an unusable item file could not be read, as a box says it.
  static std::string _unreadable_reason(const ItemFileRead& read);
  void _show_found(std::optional<int> row);

  Dialogs& dialogs_;
  platform::Opener& opener_;
  ListView& view_;
  FilePathRule path_rule_;
  std::filesystem::path settings_file_;
  ItemFile item_file_;
  std::vector<LaunchItem> items_;
  Settings settings_;
  bool settings_too_large_ = false;  // the settings file was not read: it is never written
  GestureMachine gestures_;
  // The names read for finding, read again at every change of the list.
  ItemFinder finder_;
  bool edit_running_ = false;
  // Set while the list on screen is not what the file holds.
  std::optional<Unsaved> unsaved_;
  // Commands running, and what came while one waited for the user.
  HeldWork held_;
  // The user was told that the item file on disk cannot be read; told again only after it was
  // read or written since.
  bool unreadable_told_ = false;
  // The item file's size when _writer_may_be_at_work last found a writer at work.
  std::optional<std::uint64_t> last_look_size_;
};

}  // namespace tessarin
