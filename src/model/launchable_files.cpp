// The table of launchable file name endings and the one letter-case rule they are matched by.
#include "model/launchable_files.h"

#include <array>

#include "model/text.h"

namespace tessarin {

namespace {

struct Ending {
  std::string_view text;
  FileEnding kind;
  bool dropped;  // taken by drops on every system by its name alone
};

constexpr std::array<Ending, 8> kEndings = {{
    {".exe", FileEnding::program, true},
    {".com", FileEnding::program, false},
    {".bat", FileEnding::batch_file, true},
    {".cmd", FileEnding::batch_file, true},
    {".lnk", FileEnding::shortcut, true},
    {".url", FileEnding::internet_shortcut, true},
    {".desktop", FileEnding::desktop_entry, false},
    {".sh", FileEnding::shell_script, false},
}};

const Ending* ending_of(std::string_view name) {
  for (const Ending& ending : kEndings) {
    if (!ends_with_ignoring_ascii_case(name, ending.text)) continue;
    // A name that is only ".sh" is no shell script (a hidden file of that name).
    if (ending.kind == FileEnding::shell_script && name.size() == ending.text.size()) continue;
    return &ending;
  }
  return nullptr;
}

}  // namespace

FileEnding file_ending(std::string_view name) {
  const Ending* ending = ending_of(name);
  return ending == nullptr ? FileEnding::none : ending->kind;
}

bool dropped_by_name(std::string_view name) {
  const Ending* ending = ending_of(name);
  return ending != nullptr && ending->dropped;
}

bool runs_as_administrator_by_name(std::string_view name) {
  switch (file_ending(name)) {
    case FileEnding::program:
    case FileEnding::batch_file:
    case FileEnding::shortcut:
      return true;
    default:
      return false;
  }
}

}  // namespace tessarin
