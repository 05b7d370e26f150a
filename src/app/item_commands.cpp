// The pop-up menu's commands on the selected item's target: showing it in its folder, copying
// its path and running it as administrator, with what the menu offers for each item.
#include "app/launcher.h"
#include "model/launchable_files.h"

namespace tessarin {

namespace {

bool runs_as_program(const LaunchItem& item) {
  return item.type != kTypeUrl && runs_as_administrator_by_name(item.path);
}

}  // namespace

MenuOffers Launcher::menu_offers() {
  const std::optional<SelectedItem> selected = get_selected_item();
  if (!selected) return {};
  return {.show_in_folder = selected->item.type != kTypeUrl,
          .run_as_administrator =
              opener_.can_run_as_administrator() && runs_as_program(selected->item)};
}

// The file manager may take seconds to start and answer: it is asked away from the window's
// thread, and the answer (a question about a missing target, an error) comes later.
void Launcher::show_selected_in_folder() {
  if (busy()) return;
  std::string target;
  {
    const CommandScope scope(*this);
    const std::optional<SelectedItem> selected = _selected_item_or_notice();
    // A web address has no folder; the menu offers nothing for it.
    if (!selected || selected->item.type == kTypeUrl) return;
    target = selected->item.path;
  }
  _open_off_window_thread(target,
                          [&opener = opener_, target] { return opener.show_in_folder(target); });
}

// Replaces the clipboard's content.
void Launcher::copy_selected_path() {
  if (busy()) return;
  const CommandScope scope(*this);
  if (const std::optional<SelectedItem> selected = _selected_item_or_notice()) {
    view_.copy_text(selected->item.path);
  }
}

// The system's consent prompt waits for the user, away from the window's thread; the answer (a
// question about a missing target, an error) comes later.
void Launcher::run_selected_as_administrator() {
  if (busy()) return;
  std::string target;
  {
    const CommandScope scope(*this);
    const std::optional<SelectedItem> selected = _selected_item_or_notice();
    if (!selected || !opener_.can_run_as_administrator() || !runs_as_program(selected->item)) {
      return;
    }
    target = selected->item.path;
  }
  _open_off_window_thread(
      target, [&opener = opener_, target] { return opener.run_as_administrator(target); });
}

}  // namespace tessarin
