// Following the item file when another writer changes it: the file's list replaces the one in
// memory, or, while the file cannot be read (and no writer seems to be at work on it any more),
// the list shows as unsaved and the user is told once.
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "app/launcher.h"
#include "app/texts.h"
#include "platform/base/paths.h"
#include "platform/files/file_system.h"

namespace tessarin {

namespace {

// How long after its last write a file that cannot be read may still be in the middle of being
// written.
constexpr std::chrono::seconds kSlowWriterPause{1};

}  // namespace

bool Launcher::_changed_elsewhere() {
  // A removed file is no change to follow: a sync client may remove it and write it again, and
  // the save writes it anew either way.
  if (item_file_.drift() != FileDrift::changed) return false;
  return _follow_item_file(/*action_refused=*/true);
}

void Launcher::on_item_file_changed() {
  if (busy()) {
    held_.hold_file_check();
    return;
  }
  held_.take_file_check();
  if (item_file_.drift() != FileDrift::changed) return;
  if (_writer_may_be_at_work()) return;
  const CommandScope scope(*this);
  _follow_item_file(/*action_refused=*/false);
}

bool Launcher::_writer_may_be_at_work() {
  const std::optional<std::uint64_t> size_before = std::exchange(last_look_size_, std::nullopt);
  platform::FileStamp stamp;
  if (platform::stamp_file(item_file_.file(), stamp)) return false;
  const bool grew = size_before && *size_before != stamp.size;
  const auto age = std::chrono::system_clock::now() - stamp.modified;
  // A clock of another machine (a network folder) may run ahead a little: a stamp up to a second
  // in the future counts as just written, one further ahead tells nothing.
  const bool just_written = age < kSlowWriterPause && age > -kSlowWriterPause;
  if (!grew && !just_written) return false;
  // Looked at without remembering it: the next look reads it again.
  if (read_item_file(item_file_.file()).state != ItemFileState::unusable) return false;
  last_look_size_ = stamp.size;
  return true;
}

bool Launcher::_follow_item_file(bool action_refused) {
  const std::string file = platform::path_to_utf8(item_file_.file());
  ItemFileRead read = item_file_.reread();
  // Removed since it was found changed: as for any removed file, the list stays.
  if (read.state == ItemFileState::missing) return false;
  if (read.state == ItemFileState::loaded) {
    // The file's list replaces the one in memory, the selection staying on its item where the
    // file still has it. A gesture under way refers to the old rows: it ends here.
    const std::optional<SelectedItem> selected = get_selected_item();
    items_ = std::move(read.items);
    gestures_ = GestureMachine{};
    std::optional<int> row;
    if (selected) {
      const std::optional<std::size_t> found = _find_row(selected->item, selected->row);
      row = found ? static_cast<int>(*found) : selected->row;
    }
    refresh_listbox(row.value_or(0));
    unreadable_told_ = false;
    _set_unsaved(std::nullopt);
    if (action_refused) dialogs_.show_info(texts::kNoticeTitle, texts::kListChangedElsewhere);
    return true;
  }
  // Never written over while it stays unreadable; the list on screen is not what it holds.
  _set_unsaved(Unsaved{.save_failed = false, .reason = _unreadable_reason(read)});
  if (unreadable_told_ && !action_refused) return true;
  unreadable_told_ = true;
  dialogs_.show_info(texts::kNoticeTitle, texts::unreadable_outside_message(
                                              file, _unreadable_reason(read), action_refused));
  return true;
}

}  // namespace tessarin
