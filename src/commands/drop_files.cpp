// Files dropped onto the list: each path is added, skipped as a duplicate, or ignored.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "commands/drop_data.h"
#include "model/item_rules.h"
#include "storage/safe_file.h"
#include "ui/app_launcher.h"
#include "ui/texts.h"

namespace tessarin {

namespace {

bool exists(const std::string& path) {
  std::error_code error;  // a path that cannot be examined counts as missing
  return std::filesystem::exists(path_from_utf8(path), error);
}

}  // namespace

void AppLauncher::_enable_drop_if_available() {
  if (drop_available_) {
    try {
      interp.call({"::tkdnd::drop_target", "register", listbox, "DND_Files"});
      interp.call({"bind", listbox, "<<Drop:DND_Files>>", "::tessarin::on_files_dropped %D"});
      return;
    } catch (const tk::TclError&) {
      // Falls through to the hint: the window works without dropping.
    }
  }
  drop_hint_var->set(texts::kDropHintUnavailable);
}

void AppLauncher::on_files_dropped(const std::string& data) {
  int added = 0;
  int duplicate = 0;
  int unsupported = 0;
  std::optional<int> last_index;
  for (const std::string& path : read_drop_paths(data)) {
    if (path.empty() || detect_item_type(path) == kTypeUrl || !exists(path) ||
        !is_supported_drop_file(path)) {
      ++unsupported;
      continue;
    }
    const std::string type = detect_item_type(path);
    LaunchItem item{guess_stored_name(type, path), type, path};
    if (exists_duplicate(item)) {
      ++duplicate;
      continue;
    }
    items.push_back(std::move(item));
    ++added;
    last_index = static_cast<int>(items.size()) - 1;
  }
  if (added > 0) {
    save_items();
    refresh_listbox(last_index);
  }
  const std::string summary = texts::drop_summary(added, duplicate, unsupported);
  if (!summary.empty()) dialogs.show_info(texts::kDropDoneTitle, summary);
}

}  // namespace tessarin
