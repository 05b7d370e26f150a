// Adding programs from those installed for this user, several at once.
#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

#include "app/launcher.h"
#include "app/texts.h"
#include "model/item_rules.h"
#include "model/name_order.h"
#include "platform/desktop/installed_programs.h"

namespace tessarin {

void Launcher::add_installed_programs() {
  if (busy()) return;
  const CommandScope scope(*this);
  std::vector<platform::InstalledProgram> programs = platform::installed_programs();
  if (programs.empty())
    return dialogs_.show_info(texts::kAddInstalledTitle, texts::kNoInstalledPrograms);
  // By name (Chinese by its pinyin, regardless of letter case), then by folder; the name and the
  // path keep the order fixed where those are the same.
  const auto order = [](const platform::InstalledProgram& program) {
    return std::make_tuple(name_sort_key(program.name), name_sort_key(program.group), program.name,
                           program.path);
  };
  std::sort(programs.begin(), programs.end(),
            [&order](const auto& a, const auto& b) { return order(a) < order(b); });
  std::vector<ProgramChoice> choices;
  for (const platform::InstalledProgram& program : programs) {
    const LaunchItem item{program.name, detect_item_type(program.path), program.path};
    choices.push_back({program.name, program.group, exists_duplicate(items_, item, path_rule_)});
  }
  // The list may change while the dialog waits (a drop, another writer): the drop's rules look
  // at the list as it is once the choice is made.
  std::vector<std::string> paths;
  for (const std::size_t chosen : dialogs_.ask_programs(texts::kAddInstalledTitle, choices)) {
    if (chosen < programs.size()) paths.push_back(programs[chosen].path);
  }
  if (paths.empty()) return;
  _add_files(paths, texts::kAddDoneTitle);
}

}  // namespace tessarin
