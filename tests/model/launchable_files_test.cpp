// The table of launchable file name endings: each ending's kind, what drops take by name, what
// runs as administrator, and the ASCII-only letter-case rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/launchable_files.h"

namespace tessarin {
namespace {

struct EndingCase {
  std::string name;
  FileEnding kind;
  bool dropped;
  bool as_administrator;
};

TEST(LaunchableFiles, EndingsTheirKindsAndUses) {
  const std::vector<EndingCase> cases = {
      {"C:\\Tools\\app.exe", FileEnding::program, true, true},
      {"C:\\Tools\\APP.EXE", FileEnding::program, true, true},
      {"edit.com", FileEnding::program, false, true},
      {"build.bat", FileEnding::batch_file, true, true},
      {"Build.Cmd", FileEnding::batch_file, true, true},
      {"Editor.lnk", FileEnding::shortcut, true, true},
      {"site.URL", FileEnding::internet_shortcut, true, false},
      {".url", FileEnding::internet_shortcut, true, false},
      {"/usr/share/applications/editor.desktop", FileEnding::desktop_entry, false, false},
      {"Link.DESKTOP", FileEnding::desktop_entry, false, false},
      {"install.sh", FileEnding::shell_script, false, false},
      {"INSTALL.SH", FileEnding::shell_script, false, false},
      {".sh", FileEnding::none, false, false},  // a hidden file, not a script
      {"a.sh.txt", FileEnding::none, false, false},
      {"exe", FileEnding::none, false, false},
      {"", FileEnding::none, false, false},
      // Only A-Z fold: the Kelvin sign lower-cases to k, the dotted capital I to i and a dot.
      {"a.des\u212Atop", FileEnding::none, false, false},
      {"setup.l\u0130nk", FileEnding::none, false, false},
      {"\u00c4.exe", FileEnding::program, true, true},  // other letters before the ending count
  };
  for (const EndingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_ending(c.name), c.kind);
    EXPECT_EQ(dropped_by_name(c.name), c.dropped);
    EXPECT_EQ(runs_as_administrator_by_name(c.name), c.as_administrator);
  }
}

}  // namespace
}  // namespace tessarin
