#include "ui/app_launcher.h"

#include <chrono>

#include "model/item_rules.h"
#include "storage/safe_file.h"
#include "ui/texts.h"

namespace tessarin {

namespace {

std::string bound_name(const char* field) {
  return std::string("::tessarin::") + field;
}

}  // namespace

AppLauncher::AppLauncher(tk::Interp& interp, Dialogs& dialogs, Opener& opener, bool drop_available)
    : interp(interp),
      dialogs(dialogs),
      opener(opener),
      single_click_launch_var(interp, bound_name("single_click_launch_var")),
      status_var(interp, bound_name("status_var")),
      detail_name_var(interp, bound_name("detail_name_var")),
      detail_type_var(interp, bound_name("detail_type_var")),
      detail_path_var(interp, bound_name("detail_path_var")),
      drop_available_(drop_available) {
  interp.eval_fixed("namespace eval ::tessarin {}");
  interp.call({"wm", "title", root, std::string("Tessarin ") + kProjectAddress});
  interp.call({"wm", "geometry", root, "680x660"});
  interp.call({"wm", "minsize", root, 640, 580});
  items.clear();
  data_file = "shortcuts.json";
  settings_file = "launcher_settings.json";
  // Temporary files of writes that a crash cut short; a minute old, so never another
  // instance's write in progress.
  for (const std::string& file : {data_file, settings_file}) {
    remove_stale_temporaries(path_from_utf8(file), std::chrono::minutes(1));
  }
  item_file_.emplace(path_from_utf8(data_file));
  settings = load_settings();
  single_click_launch_var.set(settings.single_click_launch ? 1 : 0);
  status_var.set(texts::kStatusSingleClick);
  detail_name_var.set(texts::kNothingSelectedName);
  detail_type_var.set(texts::kNothingSelectedValue);
  detail_path_var.set(texts::kNothingSelectedValue);
  drag_start_index.reset();
  drag_moved = false;
  load_items();
  _build_ui();
  on_toggle_single_click();
  refresh_listbox();
}

std::string AppLauncher::detect_item_type(const std::string& path) const {
  return tessarin::detect_item_type(path);
}

std::string AppLauncher::guess_name(const std::string& item_type, const std::string& path) const {
  return tessarin::guess_name(item_type, path);
}

std::string AppLauncher::get_type_text(const std::string& item_type) const {
  return std::string(tessarin::get_type_text(item_type));
}

std::string AppLauncher::get_type_marker(const std::string& item_type) const {
  return std::string(tessarin::get_type_marker(item_type));
}

std::string AppLauncher::make_display_text(const LaunchItem& item) const {
  return tessarin::make_display_text(item);
}

bool AppLauncher::exists_duplicate(const LaunchItem& new_item,
                                   std::optional<std::size_t> exclude_index) const {
  return tessarin::exists_duplicate(items, new_item, exclude_index);
}

Settings AppLauncher::load_settings() const {
  return tessarin::load_settings(path_from_utf8(settings_file));
}

void AppLauncher::save_settings() {
  settings.single_click_launch = single_click_launch_var.get_bool();
  // A settings file that cannot be written is passed over: the mode in memory still holds.
  (void)write_settings(path_from_utf8(settings_file), settings);
}

void AppLauncher::load_items() {
  items.clear();
  ItemSaveResult write_back;
  items = item_file_->load(&write_back);
  if (write_back.failure) {
    dialogs.show_error(
        texts::kSaveFailedTitle,
        texts::save_failed_message(write_back.failure->file, write_back.failure->reason));
  }
}

bool AppLauncher::save_items() {
  const ItemSaveResult result = item_file_->save(items);
  if (result.kept_unusable_as) {
    dialogs.show_info(texts::kNoticeTitle,
                      texts::unusable_file_kept_message(data_file, *result.kept_unusable_as));
  }
  if (result.failure) {
    dialogs.show_error(texts::kSaveFailedTitle,
                       texts::save_failed_message(result.failure->file, result.failure->reason));
    return false;
  }
  return true;
}

}  // namespace tessarin
