// Which desktop entries of private application folders a menu shows, and what they are called.
#include "platform/desktop/installed_programs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

// Builds an entry that lacks only a name. The keys land in the [Desktop Entry] group because
// nothing after its header opens another, so each case adds just what it is about, and entry("")
// gives an entry without a name.
std::string entry(const std::string& keys) {
  return "[Desktop Entry]\nType=Application\nExec=true\n" + keys;
}

// Name -> path of every program found, which must each be found once.
std::map<std::string, std::string> found() {
  // Being sorted by name, the map drops the order in which the programs were returned, so no test
  // here checks that order.
  std::map<std::string, std::string> programs;
  for (const platform::InstalledProgram& program : platform::installed_programs()) {
    // emplace gives false for a name already present and keeps the first path, so a repeat is
    // reported here rather than lost. EXPECT is used because gtest's ASSERT macros cannot stand in
    // a function that returns a value.
    EXPECT_TRUE(programs.emplace(program.name, program.path).second) << program.name;
    EXPECT_EQ(program.group, "");
  }
  return programs;
}

// Points the search at three application roots inside the test's own folder, and fixes desktop and
// language, so that programs installed on the machine and its settings do not change the results.
class InstalledProgramsTest : public FolderTest {
 protected:
  void SetUp() override {
    for (const char* folder :
         {"home/applications/sub", "system/applications/nested", "other/applications"}) {
      std::filesystem::create_directories(folder_ / folder);
    }
    data_home_.set((folder_ / "home").c_str());
    // The colon separates two roots, searched in this order after the user's own: where ids clash,
    // "system" stands before "other".
    data_dirs_.set(((folder_ / "system").string() + ":" + (folder_ / "other").string()).c_str());
    // Two desktops at once let a case match on either name: OnlyShowIn=KDE;GNOME; is met by the
    // second, and NotShowIn=LXDE;XFCE; by the first.
    desktop_.set("XFCE:GNOME");
    // Selects the Name[zh_CN] line of the chinese.desktop case over its plain Name.
    language_.set("zh_CN");
  }
  void put(const std::string& file, const std::string& text) { write_bytes(folder_ / file, text); }
  EnvironmentValue data_home_{"XDG_DATA_HOME"};
  EnvironmentValue data_dirs_{"XDG_DATA_DIRS"};
  EnvironmentValue desktop_{"XDG_CURRENT_DESKTOP"};
  EnvironmentValue language_{"LANGUAGE"};
  // Null unsets LC_ALL, so a locale from the calling shell does not compete with the language
  // chosen in SetUp.
  EnvironmentValue all_{"LC_ALL", nullptr};
};

TEST_F(InstalledProgramsTest, ListsWhatAMenuShowsOnThisDesktop) {
  struct Case {
    const char* file;
    std::string text;
    const char* shown_as;  // null: left out
  };
  const std::vector<Case> cases = {
      {"system/applications/plain.desktop", entry("Name=Plain"), "Plain"},
      {"system/applications/chinese.desktop", entry("Name=Editor\nName[zh_CN]=文本编辑器"),
       "文本编辑器"},
      {"system/applications/nodisplay.desktop", entry("Name=NoDisplay\nNoDisplay=true"), nullptr},
      {"system/applications/hidden.desktop", entry("Name=Hidden\nHidden=true"), nullptr},
      {"system/applications/kde.desktop", entry("Name=KDE only\nOnlyShowIn=KDE;"), nullptr},
      // One of the current desktops is enough, wherever it stands in either list.
      {"system/applications/gnome.desktop", entry("Name=GNOME too\nOnlyShowIn=KDE;GNOME;"),
       "GNOME too"},
      {"system/applications/notxfce.desktop", entry("Name=Not XFCE\nNotShowIn=LXDE;XFCE;"),
       nullptr},
      {"system/applications/notkde.desktop", entry("Name=Not KDE\nNotShowIn=KDE;"), "Not KDE"},
      {"system/applications/nested/deep.desktop", entry("Name=Deep"), "Deep"},
      {"system/applications/link.desktop",
       "[Desktop Entry]\nType=Link\nName=A link\nURL=https://example.com/\n", nullptr},
      {"system/applications/broken.desktop", "not a key file\n", nullptr},
      {"system/applications/nameless.desktop", entry(""), nullptr},
      {"system/applications/readme.txt", entry("Name=Not an entry"), nullptr},
      {"other/applications/other.desktop", entry("Name=From the second folder"),
       "From the second folder"},
  };
  // All files are written before the one search, so the cases share a menu. Their file names and
  // shown names must therefore stay distinct, or one would replace another.
  for (const Case& c : cases) put(c.file, c.text);
  const std::map<std::string, std::string> programs = found();
  std::size_t shown = 0;
  for (const Case& c : cases) {
    if (c.shown_as == nullptr) continue;
    ++shown;
    // Stops the test here, as at() below would throw for a missing name.
    ASSERT_TRUE(programs.contains(c.shown_as)) << c.file;
    // The path is that of the desktop file itself, not of the command in its Exec line.
    EXPECT_EQ(programs.at(c.shown_as), (folder_ / c.file).string());
  }
  // This is what catches entries that should be left out: the loop skips them, but any that
  // appeared would push the count above the 6 shown of 14.
  EXPECT_EQ(programs.size(), shown);
}

// An entry is known by its place below the folder ('/' read as '-'): the user's own entry stands
// for the system's of the same id, even a hidden one, which takes the system's off the menu.
TEST_F(InstalledProgramsTest, TheUsersEntryStandsForTheSystemsOfTheSameId) {
  put("system/applications/mine.desktop", entry("Name=System version"));
  put("home/applications/mine.desktop", entry("Name=My version"));
  put("system/applications/gone.desktop", entry("Name=Gone"));
  put("home/applications/gone.desktop", entry("Name=Gone\nHidden=true"));
  // Both this file and sub/tool.desktop below the user's root have the id sub-tool.desktop, so
  // only the user's is listed, although their relative paths differ.
  put("system/applications/sub-tool.desktop", entry("Name=System tool"));
  put("home/applications/sub/tool.desktop", entry("Name=My tool"));
  put("other/applications/mine.desktop", entry("Name=Third version"));
  const std::map<std::string, std::string> programs = found();
  const std::map<std::string, std::string> expected = {
      {"My version", (folder_ / "home/applications/mine.desktop").string()},
      {"My tool", (folder_ / "home/applications/sub/tool.desktop").string()},
  };
  // Comparing whole maps also proves what is absent: seven files leave two programs, with neither
  // "Gone" nor the system and third versions.
  EXPECT_EQ(programs, expected);
}

TEST_F(InstalledProgramsTest, FoldersThatDoNotExistGiveNothing) {
  // Replaces the roots from SetUp with paths that are never created; the search has to return an
  // empty list, and an exception would fail the test.
  data_home_.set((folder_ / "missing").c_str());
  data_dirs_.set((folder_ / "missing2").c_str());
  EXPECT_TRUE(platform::installed_programs().empty());
}

}  // namespace
}  // namespace tessarin::testing
