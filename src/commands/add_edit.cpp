// Adding items through the file dialog or a typed web address, and editing the selected item.
#include <exception>
#include <vector>

#include "model/item_rules.h"
#include "model/text.h"
#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

namespace {

constexpr const char* kSupportedPatterns = "*.lnk *.exe *.bat *.cmd *.url";
constexpr const char* kAllFilesPattern = "*.*";

std::vector<FileFilter> add_file_filters() {
  return {
      {texts::kFilterSupported, kSupportedPatterns},
      {texts::kFilterShortcut, "*.lnk"},
      {texts::kFilterProgram, "*.exe"},
      {texts::kFilterBatch, "*.bat *.cmd"},
      {texts::kFilterInternetShortcut, "*.url"},
      {texts::kFilterAllFiles, kAllFilesPattern},
  };
}

std::vector<FileFilter> reselect_file_filters() {
  return {
      {texts::kFilterSupported, kSupportedPatterns},
      {texts::kFilterAllFiles, kAllFilesPattern},
  };
}

// The trimmed answer, or fallback when trimming leaves nothing.
std::string name_or(const std::string& answer, const std::string& fallback) {
  std::string name = trim(answer);
  return name.empty() ? fallback : name;
}

// A file dialog answer; an empty path counts as none.
std::optional<std::string> chosen_path(std::optional<std::string> path) {
  if (path && path->empty()) return std::nullopt;
  return path;
}

// Switches single-click mode off for the life of an edit and back on however the edit ends,
// also when a failure leaves it. Started in edit mode, it touches nothing.
class SingleClickPause {
 public:
  explicit SingleClickPause(AppLauncher& app)
      : app_(app), was_single_click_(app.single_click_launch_var.get_bool()) {
    if (was_single_click_) switch_to(false);
  }
  SingleClickPause(const SingleClickPause&) = delete;
  SingleClickPause& operator=(const SingleClickPause&) = delete;

  ~SingleClickPause() noexcept(false) {
    if (!was_single_click_) return;
    if (std::uncaught_exceptions() > exceptions_at_start_) {
      // The failure already leaving the edit is the one to report.
      try {
        switch_to(true);
      } catch (...) {
      }
    } else {
      switch_to(true);
    }
  }

 private:
  void switch_to(bool single_click) {
    app_.single_click_launch_var.set(single_click ? 1 : 0);
    app_.on_toggle_single_click();
  }

  AppLauncher& app_;
  bool was_single_click_;
  int exceptions_at_start_ = std::uncaught_exceptions();
};

}  // namespace

void AppLauncher::add_file_item() {
  const std::optional<std::string> path =
      chosen_path(dialogs.ask_open_file(texts::kChooseFileTitle, add_file_filters()));
  if (!path) return;
  const std::string type = detect_item_type(*path);
  const std::optional<std::string> name = _ask_new_item_name(guess_name(type, *path));
  if (!name) return;
  _append_new_item({*name, type, *path}, texts::kItemExists);
}

void AppLauncher::add_url_item() {
  const std::optional<std::string> typed =
      dialogs.ask_string(texts::kAddUrlTitle, texts::kAddUrlPrompt, std::nullopt);
  if (!typed) return;
  const std::string trimmed = trim(*typed);
  if (trimmed.empty()) return;
  const std::string address = complete_url(trimmed);
  const std::string type(kTypeUrl);
  const std::optional<std::string> name = _ask_new_item_name(guess_name(type, address));
  if (!name) return;
  _append_new_item({*name, type, address}, texts::kUrlExists);
}

std::optional<std::string> AppLauncher::_ask_new_item_name(const std::string& default_name) {
  const std::optional<std::string> answer =
      dialogs.ask_string(texts::kItemNameTitle, texts::kItemNamePrompt, default_name);
  if (!answer) return std::nullopt;
  return name_or(*answer, default_name);
}

void AppLauncher::_append_new_item(const LaunchItem& item, const char* duplicate_text) {
  // The user names the item first and learns afterwards that it is already in the list.
  if (exists_duplicate(item)) {
    dialogs.show_info(texts::kNoticeTitle, duplicate_text);
    return;
  }
  items.push_back(item);
  save_items();
  refresh_listbox(static_cast<int>(items.size()) - 1);
}

void AppLauncher::edit_selected_item() {
  // Before the selection is examined, so that even a refused edit runs in edit mode.
  const SingleClickPause pause(*this);
  const std::optional<SelectedItem> selected = _selected_item_or_notice();
  if (!selected) return;
  const LaunchItem& current = selected->item;
  const std::optional<std::string> answer =
      dialogs.ask_string(texts::kEditNameTitle, texts::kEditNamePrompt, current.name);
  if (!answer) return;
  const std::string name = name_or(*answer, current.name);
  const std::optional<std::string> path = _ask_edited_path(current);
  if (!path) return;
  // The type follows the path, also when the path stayed as it was.
  const LaunchItem edited{name, detect_item_type(*path), *path};
  const auto row = static_cast<std::size_t>(selected->row);
  if (exists_duplicate(edited, row)) {
    dialogs.show_info(texts::kNoticeTitle, texts::kEditMakesDuplicate);
    return;
  }
  items[row] = edited;
  save_items();
  refresh_listbox(selected->row);
}

std::optional<std::string> AppLauncher::_ask_edited_path(const LaunchItem& item) {
  if (item.type == kTypeUrl) {
    const std::optional<std::string> typed =
        dialogs.ask_string(texts::kEditUrlTitle, texts::kEditUrlPrompt, item.path);
    if (!typed) return std::nullopt;
    const std::string trimmed = trim(*typed);
    if (trimmed.empty()) {
      dialogs.show_error(texts::kErrorTitle, texts::kEmptyUrl);
      return std::nullopt;
    }
    return complete_url(trimmed);
  }
  switch (dialogs.ask_yes_no_cancel(texts::kEditPathTitle, texts::kEditPathQuestion)) {
    case Answer::yes:
      return chosen_path(dialogs.ask_open_file(texts::kReselectFileTitle, reselect_file_filters()));
    case Answer::no:
      return item.path;
    case Answer::cancel:
      break;
  }
  return std::nullopt;
}

}  // namespace tessarin
