// Files dropped onto the list or chosen several at once: each path is added, skipped as a
// duplicate, or ignored.
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/launcher.h"
#include "app/texts.h"
#include "model/item_rules.h"
#include "model/text.h"
#include "platform/base/paths.h"
#include "platform/drop/drop_files.h"

namespace tessarin {

bool file_exists(const std::string& path) {
  std::error_code error;  // a path that cannot be examined counts as missing
  return std::filesystem::exists(platform::path_from_utf8(path), error);
}

std::optional<std::string> own_item_name(const std::string& path) {
  const std::optional<std::string> own = platform::own_display_name(path);
  if (!own) return std::nullopt;
  std::string name = trim(*own);
  if (name.empty()) return std::nullopt;
  return name;
}

void Launcher::_add_files(const std::vector<std::string>& paths, const char* summary_title) {
  int added = 0;
  int duplicate = 0;
  int unsupported = 0;
  std::optional<int> last_index;
  for (const std::string& path : paths) {
    if (path.empty() || detect_item_type(path) == kTypeUrl || !file_exists(path) ||
        !platform::is_supported_drop_file(path)) {
      ++unsupported;
      continue;
    }
    const std::string type = detect_item_type(path);
    LaunchItem item{own_item_name(path).value_or(guess_stored_name(type, path)), type, path};
    if (exists_duplicate(items_, item, path_rule_)) {
      ++duplicate;
      continue;
    }
    // The list is checked against its file once, before the drop's first change of it.
    if (added == 0 && _changed_elsewhere()) return;
    items_.push_back(std::move(item));
    ++added;
    last_index = static_cast<int>(items_.size()) - 1;
  }
  if (added > 0) {
    save_items();
    refresh_listbox(last_index);
  }
  const std::string summary = texts::drop_summary(added, duplicate, unsupported);
  if (!summary.empty()) dialogs_.show_info(summary_title, summary);
}

}  // namespace tessarin
