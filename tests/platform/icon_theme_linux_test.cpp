// An icon theme's index file as read, and the rules that say which folder suits a size.
#include "platform/icons/icon_theme_linux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin::platform::icons {
namespace {

TEST(IconThemeIndex, ReadsFoldersTheirSizesAndParents) {
  // The text mixes CRLF and LF line ends and closes with a line without '=' and a header without
  // ']', neither of which may disturb the sections before them. Of the six names in Directories
  // three survive: nogroup has no section, nosize has no Size, and the second 16x16/apps is a
  // repeat. Size=99 comes after Size=16 in the same section, so the first value counts.
  const ThemeIndex index = parse_index_theme(
      "; comment\r\n"
      "[Icon Theme]\r\n"
      "Name=Test\r\n"
      "Inherits = parent, ,../escape,other/path,second\r\n"
      "Directories=16x16/apps, scalable/apps ,nogroup,nosize,16x16/apps,bad\r\n"
      "ScaledDirectories=16x16@2/apps\r\n"
      "[16x16/apps]\r\nSize=16\r\nType=Fixed\r\nSize=99\r\n"
      "[scalable/apps]\nType=Scalable\nSize=48\nMinSize=8\nMaxSize=512\n"
      "[nosize]\nType=Fixed\n"
      "[bad]\nSize=22\nScale=x\nThreshold=-3\nMaxSize=99999\nType=fixed\n"
      "[16x16@2/apps]\nSize=16\nScale=2\n"
      "not a line\n[broken\n");
  // The blank item and the two names holding a slash are dropped, while the order of the rest is
  // kept.
  EXPECT_EQ(index.inherits, (std::vector<std::string>{"parent", "second"}));
  struct Want {
    const char* path;
    int size, scale;
    DirectoryType type;
    int min, max, threshold;
  };
  // Order matters, because the loop compares by position: the folders of Directories as listed,
  // then those of ScaledDirectories. A minimum or maximum that is not given equals the size, so
  // 16x16/apps gets 16 and 16.
  const std::vector<Want> want = {
      {"16x16/apps", 16, 1, DirectoryType::fixed, 16, 16, 2},
      {"scalable/apps", 48, 1, DirectoryType::scalable, 8, 512, 2},
      // Values that are no numbers (or out of range) take their defaults; the type is exact.
      {"bad", 22, 1, DirectoryType::threshold, 22, 22, 2},
      {"16x16@2/apps", 16, 2, DirectoryType::threshold, 16, 16, 2},
  };
  // This must stop the test on a mismatch, since the loop below indexes both lists up to
  // want.size().
  ASSERT_EQ(index.directories.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    const ThemeDirectory& d = index.directories[i];
    EXPECT_EQ(d.path, want[i].path);
    EXPECT_EQ(d.size, want[i].size) << d.path;
    EXPECT_EQ(d.scale, want[i].scale) << d.path;
    EXPECT_EQ(d.type, want[i].type) << d.path;
    EXPECT_EQ(d.min_size, want[i].min) << d.path;
    EXPECT_EQ(d.max_size, want[i].max) << d.path;
    EXPECT_EQ(d.threshold, want[i].threshold) << d.path;
  }
  // Folders count only when the [Icon Theme] section lists them: in the second text [a] has a
  // valid size, but the list stands under [Other].
  EXPECT_TRUE(parse_index_theme("").directories.empty());
  EXPECT_TRUE(parse_index_theme("[Other]\nDirectories=a\n[a]\nSize=1\n").directories.empty());
}

// A match needs the same scale as well as a fitting size. The distance is taken in pixels, size
// times scale on both sides, so it can be 0 where nothing matches: 32@1 against the doubled folder
// is 32 - 16 * 2 = 0.
TEST(IconThemeIndex, SizeRules) {
  const ThemeDirectory fixed{"f", 24, 1, DirectoryType::fixed, 24, 24, 2};
  const ThemeDirectory scalable{"s", 48, 1, DirectoryType::scalable, 16, 256, 2};
  const ThemeDirectory threshold{"t", 22, 1, DirectoryType::threshold, 22, 22, 3};
  const ThemeDirectory doubled{"d", 16, 2, DirectoryType::fixed, 16, 16, 2};
  struct Case {
    // Points at one of the four local folders above, which have to outlive the table.
    const ThemeDirectory* directory;
    int size, scale;
    bool matches;
    int distance;
  };
  // Beyond a range the distance runs from its nearer edge. For scalable, 300 - 256 = 44 and 16 - 8
  // = 8. The threshold folder covers 22 - 3 = 19 to 22 + 3 = 25, so 18 is 1 away and 32 is 7 away,
  // not 4 and 10 as from its nominal size.
  const std::vector<Case> cases = {
      {&fixed, 24, 1, true, 0},       {&fixed, 23, 1, false, 1},     {&fixed, 32, 1, false, 8},
      {&fixed, 12, 2, false, 0},  // 24 pixels, other scale
      {&scalable, 16, 1, true, 0},    {&scalable, 256, 1, true, 0},  {&scalable, 8, 1, false, 8},
      {&scalable, 300, 1, false, 44}, {&threshold, 19, 1, true, 0},  {&threshold, 25, 1, true, 0},
      {&threshold, 18, 1, false, 1},  {&threshold, 32, 1, false, 7}, {&doubled, 32, 1, false, 0},
      {&doubled, 16, 2, true, 0},     {&doubled, 24, 1, false, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(directory_matches_size(*c.directory, c.size, c.scale), c.matches)
        << c.directory->path << " " << c.size << "@" << c.scale;
    EXPECT_EQ(directory_size_distance(*c.directory, c.size, c.scale), c.distance)
        << c.directory->path << " " << c.size << "@" << c.scale;
  }
}

TEST(IconThemeIndex, TheThemeTheDesktopNames) {
  struct Case {
    const char* desktop;                                     // XDG_CURRENT_DESKTOP, null: unset
    std::vector<std::pair<const char*, const char*>> files;  // below the config folders
    const char* theme;
  };
  // The first part of each path picks the configuration root: "home" becomes XDG_CONFIG_HOME and
  // "system" becomes XDG_CONFIG_DIRS in the loop below.
  const char* gtk3 = "home/gtk-3.0/settings.ini";
  const char* kde = "home/kdeglobals";
  const std::vector<Case> cases = {
      {nullptr, {{gtk3, "[Settings]\ngtk-icon-theme-name = Gtk3\n"}}, "Gtk3"},
      {nullptr, {{"home/gtk-4.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Gtk4\n"}}, "Gtk4"},
      {nullptr, {{"system/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Sys\n"}}, "Sys"},
      // The user's file before the system's; KDE's own setting first on KDE only.
      {nullptr,
       {{gtk3, "[Settings]\ngtk-icon-theme-name=Mine\n"},
        {"system/gtk-3.0/settings.ini", "[Settings]\ngtk-icon-theme-name=Sys\n"}},
       "Mine"},
      {"KDE",
       {{gtk3, "[Settings]\ngtk-icon-theme-name=Gtk\n"}, {kde, "[Icons]\nTheme=Kde\n"}},
       "Kde"},
      {"X-Other",
       {{gtk3, "[Settings]\ngtk-icon-theme-name=Gtk\n"}, {kde, "[Icons]\nTheme=Kde\n"}},
       "Gtk"},
      // Nothing said: the desktop's own default, else none. (GNOME's setting is read through
      // GSettings: its cases are in the item icon tests, which keep GSettings in memory.)
      {"KDE", {}, "breeze"},
      {nullptr, {{gtk3, "[Other]\ngtk-icon-theme-name=Elsewhere\n"}}, ""},
      // A name that would leave the theme folders counts as none.
      {"KDE", {{kde, "[Icons]\nTheme=../../x\n"}}, "breeze"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps the settings files of one case from answering for the next.
    testing::TempFolder folder;
    for (const auto& [file, text] : c.files) {
      std::filesystem::create_directories((folder / file).parent_path());
      testing::write_bytes(folder / file, text);
    }
    // This folder is not created, so settings in the real home folder of whoever runs the tests
    // cannot decide the result.
    const EnvironmentValue home("HOME", (folder / "nohome").c_str());
    const EnvironmentValue config_home("XDG_CONFIG_HOME", (folder / "home").c_str());
    const EnvironmentValue config_dirs("XDG_CONFIG_DIRS", (folder / "system").c_str());
    const EnvironmentValue desktop("XDG_CURRENT_DESKTOP", c.desktop);
    // The message tells cases apart by the text of their first file; the check for an empty list
    // is needed because the KDE default case has no file to index.
    EXPECT_EQ(user_icon_theme(), c.theme) << (c.desktop ? c.desktop : "no desktop") << " "
                                          << (c.files.empty() ? "" : c.files[0].second);
  }
}

}  // namespace
}  // namespace tessarin::platform::icons
