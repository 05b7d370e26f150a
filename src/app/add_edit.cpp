// Adding items through the file dialog or a typed web address, and editing the selected item.
#include <vector>

#include "app/launcher.h"
#include "app/texts.h"
#include "model/item_rules.h"
#include "model/text.h"
#include "platform/drop/drop_files.h"

namespace tessarin {

namespace {

constexpr const char* kCommonPatterns = "*.lnk *.exe *.bat *.cmd *.url";
constexpr const char* kAllFilesPattern = "*.*";

// Everything a drop takes that a pattern can name: the common extensions and the system's own
// programs (desktop entries and scripts on Linux).
std::string supported_patterns() {
  const std::string native = platform::native_program_patterns();
  return native.empty() ? kCommonPatterns : std::string(kCommonPatterns) + " " + native;
}

std::vector<FileFilter> add_file_filters() {
  std::vector<FileFilter> filters = {
      {texts::kFilterSupported, supported_patterns()},
      {texts::kFilterShortcut, "*.lnk"},
      {texts::kFilterProgram, "*.exe"},
      {texts::kFilterBatch, "*.bat *.cmd"},
      {texts::kFilterInternetShortcut, "*.url"},
  };
  if (const std::string native = platform::native_program_patterns(); !native.empty()) {
    filters.push_back({texts::kFilterDesktopProgram, native});
  }
  filters.push_back({texts::kFilterAllFiles, kAllFilesPattern});
  return filters;
}

std::vector<FileFilter> reselect_file_filters() {
  return {
      {texts::kFilterSupported, supported_patterns()},
      {texts::kFilterAllFiles, kAllFilesPattern},
  };
}

// The trimmed answer, or fallback when trimming leaves nothing.
std::string name_or(const std::string& answer, const std::string& fallback) {
  std::string name = trim(answer);
  return name.empty() ? fallback : name;
}

// A file dialog answer in the system's own form (Tk's dialog answers with '/' on Windows too);
// an empty path counts as none.
std::optional<std::string> chosen_path(std::optional<std::string> path, FilePathRule rule) {
  if (!path || path->empty()) return std::nullopt;
  return native_path(std::move(*path), rule);
}

}  // namespace

void Launcher::add_file_item() {
  if (busy()) return;
  const CommandScope scope(*this);
  std::vector<std::string> paths;
  for (std::string& chosen : dialogs_.ask_open_files(texts::kChooseFileTitle, add_file_filters())) {
    if (std::optional<std::string> path = chosen_path(std::move(chosen), path_rule_)) {
      paths.push_back(std::move(*path));
    }
  }
  if (paths.empty()) return;
  // Several files are taken as a drop takes them: no prompt per file, one summary.
  if (paths.size() > 1) return _add_files(paths, texts::kAddDoneTitle);
  const std::optional<std::string> path = _existing_or_notice(paths.front());
  if (!path) return;
  const std::string type = tessarin::detect_item_type(*path);
  const std::optional<std::string> name =
      _ask_new_item_name(own_item_name(*path).value_or(tessarin::guess_name(type, *path)));
  if (!name) return;
  _append_new_item({*name, type, *path}, texts::kItemExists);
}

void Launcher::add_url_item() {
  if (busy()) return;
  const CommandScope scope(*this);
  const std::optional<std::string> typed =
      dialogs_.ask_string(texts::kAddUrlTitle, texts::kAddUrlPrompt, std::nullopt);
  if (!typed) return;
  const std::string trimmed = trim(*typed);
  if (trimmed.empty()) return;
  const std::optional<std::string> address = _completed_url_or_notice(trimmed);
  if (!address) return;
  const std::string type(kTypeUrl);
  const std::optional<std::string> name = _ask_new_item_name(tessarin::guess_name(type, *address));
  if (!name) return;
  _append_new_item({*name, type, *address}, texts::kUrlExists);
}

std::optional<std::string> Launcher::_completed_url_or_notice(const std::string& typed) {
  std::optional<std::string> address = complete_url(typed);
  if (!address) dialogs_.show_error(texts::kErrorTitle, texts::refused_url_message(typed));
  return address;
}

// The dialog's own check of a typed name is not to be relied on (a path typed into its name
// box comes back as it was typed): a file that is not there would become an item that never opens.
std::optional<std::string> Launcher::_existing_or_notice(const std::string& path) {
  if (file_exists(path)) return path;
  dialogs_.show_error(texts::kChosenFileMissingTitle, texts::chosen_file_missing_message(path));
  return std::nullopt;
}

std::optional<std::string> Launcher::_ask_new_item_name(const std::string& default_name) {
  const std::optional<std::string> answer =
      dialogs_.ask_string(texts::kItemNameTitle, texts::kItemNamePrompt, default_name);
  if (!answer) return std::nullopt;
  return name_or(*answer, default_name);
}

void Launcher::_append_new_item(const LaunchItem& item, const char* duplicate_text) {
  // The user names the item first and learns afterwards that it is already in the list.
  if (exists_duplicate(items_, item, path_rule_)) {
    dialogs_.show_info(texts::kNoticeTitle, duplicate_text);
    return;
  }
  if (_changed_elsewhere()) return;
  items_.push_back(item);
  save_items();
  refresh_listbox(static_cast<int>(items_.size()) - 1);
}

// Single-click mode is off while the edit runs, on screen only: the settings file keeps the
// user's choice, also when the program is stopped in the middle of the edit.
class EditPause {
 public:
  EditPause(bool& edit_running, ListView& view, bool single_click_chosen)
      : edit_running_(edit_running), view_(view), shown_(single_click_chosen) {
    edit_running_ = true;
    if (shown_) view_.show_mode(false);
  }
  EditPause(const EditPause&) = delete;
  EditPause& operator=(const EditPause&) = delete;
  ~EditPause() {
    edit_running_ = false;
    if (!shown_) return;
    try {
      view_.show_mode(true);
    } catch (...) {
      // The window is gone; there is nothing left to show the mode on.
    }
  }

 private:
  bool& edit_running_;
  ListView& view_;
  bool shown_;
};

void Launcher::edit_selected_item() {
  if (busy()) return;
  const CommandScope scope(*this);
  // Before the selection is examined, so that even a refused edit runs in edit mode.
  const EditPause pause(edit_running_, view_, settings_.single_click_launch);
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  const LaunchItem& current = selected->item;
  const std::optional<std::string> answer =
      dialogs_.ask_string(texts::kEditNameTitle, texts::kEditNamePrompt, current.name);
  if (!answer) return;
  const std::string name = name_or(*answer, current.name);
  const std::optional<std::string> path = _ask_edited_path(current);
  if (!path) return;
  // The dialogs ran the event loop: the item is looked up again.
  const std::optional<std::size_t> row = _find_row(current, selected->row);
  if (!row) return;
  // The type follows the path, also when the path stayed as it was.
  const LaunchItem edited{name, tessarin::detect_item_type(*path), *path};
  if (exists_duplicate(items_, edited, path_rule_, *row)) {
    dialogs_.show_info(texts::kNoticeTitle, texts::kEditMakesDuplicate);
    return;
  }
  if (_changed_elsewhere()) return;
  items_[*row] = edited;
  save_items();
  refresh_listbox(static_cast<int>(*row));
}

std::optional<std::string> Launcher::_ask_edited_path(const LaunchItem& item) {
  if (item.type == kTypeUrl) {
    const std::optional<std::string> typed =
        dialogs_.ask_string(texts::kEditUrlTitle, texts::kEditUrlPrompt, item.path);
    if (!typed) return std::nullopt;
    const std::string trimmed = trim(*typed);
    if (trimmed.empty()) {
      dialogs_.show_error(texts::kErrorTitle, texts::kEmptyUrl);
      return std::nullopt;
    }
    return _completed_url_or_notice(trimmed);
  }
  switch (dialogs_.ask_yes_no_cancel(texts::kEditPathTitle, texts::kEditPathQuestion)) {
    case Answer::yes: {
      const std::optional<std::string> path = chosen_path(
          dialogs_.ask_open_file(texts::kReselectFileTitle, reselect_file_filters()), path_rule_);
      if (!path) return std::nullopt;
      return _existing_or_notice(*path);
    }
    case Answer::no:
      return item.path;
    case Answer::cancel:
      break;
  }
  return std::nullopt;
}

}  // namespace tessarin
