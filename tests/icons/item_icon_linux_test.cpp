// Which picture each kind of item shows, found in a private icon theme, and the picture read back.
// A process of its own: GLib reads the XDG folders once, so they are set before its first call.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/icons/icon_theme_linux.h"
#include "platform/icons/item_icon.h"
#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin::testing {
namespace {

namespace fs = std::filesystem;
using platform::find_item_icon;
using platform::IconPicture;
using platform::IconSource;
using platform::read_item_icon;

// Bytes that read as a PNG file by their signature, told apart by label.
std::string png(const std::string& label) {
  // No image data follows the signature, so a test that gets these bytes back knows that they were
  // passed on without being decoded.
  return "\x89PNG\r\n\x1a\n" + label;
}

// A square of colour (#rrggbb) at opacity over the whole picture, width x height units.
std::string svg(const std::string& colour, double opacity = 1, int width = 16, int height = 16) {
  const std::string w = std::to_string(width), h = std::to_string(height);
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
         "\" viewBox=\"0 0 " + w + " " + h + "\"><rect width=\"" + w + "\" height=\"" + h +
         "\" fill=\"" + colour + "\" fill-opacity=\"" + std::to_string(opacity) + "\"/></svg>";
}

// Writes over a file that exists. The stream is a temporary, closed at the end of the statement,
// so the whole file is on disk for the next lookup.
void put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// The comment line and the spaces around "=" are there for the reader of the index to cope with.
// SharedAndChangedPictures searches this text for "scalable/apps" followed by a line break, so
// that entry must stay last in Directories.
const char* const kUserIndex =
    "# the user's theme\n"
    "[Icon Theme]\n"
    "Name = Private\n"
    "Inherits = tessarin-parent\n"
    "Directories = 16x16/apps,24x24/apps,32x32/apps,48x48/apps,scalable/apps\n"
    "\n"
    "[16x16/apps]\nSize=16\nType=Fixed\n"
    "[24x24/apps]\nSize=24\nType=Fixed\n"
    "[32x32/apps]\nSize=32\nType=Fixed\n"
    "[48x48/apps]\nSize=48\nType=Fixed\n"
    "[scalable/apps]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n";

// The private desktop: the user's theme (named in GTK's settings.ini, inheriting one theme),
// hicolor, loose pictures, the MIME database, and a default browser.
class IconSandbox : public ::testing::Environment {
 public:
  // Empty until SetUp runs, so paths below it can be built only inside SetUp and the tests, not in
  // globals.
  static fs::path root;

  static std::string user(const std::string& file) {
    return (root / "data-home/icons/tessarin-user" / file).string();
  }
  static std::string system(const std::string& file) {
    return (root / "data/icons" / file).string();
  }

  void SetUp() override {
    // The process id keeps test runs that go on at the same time apart; the next line clears what
    // an earlier process with the same id left behind.
    root = fs::temp_directory_path() / ("tessarin-icons-" + std::to_string(getpid()));
    fs::remove_all(root);
    put(user("index.theme"), kUserIndex);
    for (const int size : {16, 24, 32, 48}) {
      const std::string dir = std::to_string(size) + "x" + std::to_string(size) + "/apps/";
      // The label names the size, so the bytes show which file was read. The other names hold the
      // same bytes at each size and are told apart by their paths.
      put(user(dir + "tessarin-sized.png"), png("sized " + std::to_string(size)));
      put(user(dir + "text-x-generic.png"), png("document"));
      put(user(dir + "text-x-script.png"), png("script"));
      put(user(dir + "tessarin-browser.png"), png("browser"));
      put(user(dir + "folder.png"), png("folder"));
    }
    put(user("scalable/apps/tessarin-vector.svg"), svg("#ff0000"));
    put(user("scalable/apps/tessarin-wide.svg"), svg("#00ff00", 1, 32, 16));
    put(user("scalable/apps/tessarin-clear.svg"), svg("#3366cc", 0.5));
    // Only a small and a large picture, and a name that also has an SVG.
    put(user("16x16/apps/tessarin-ends.png"), png("ends 16"));
    put(user("48x48/apps/tessarin-ends.png"), png("ends 48"));
    put(user("16x16/apps/tessarin-both.png"), png("both 16"));
    put(user("scalable/apps/tessarin-both.svg"), svg("#0000ff"));

    // The directory's section has no Type, so the lookup has to manage with the theme format's
    // default.
    put(system("tessarin-parent/index.theme"),
        "[Icon Theme]\nDirectories=32x32/apps\n[32x32/apps]\nSize=32\n");
    put(system("tessarin-parent/32x32/apps/tessarin-inherited.png"), png("inherited"));
    put(system("hicolor/index.theme"),
        "[Icon Theme]\nDirectories=16x16/apps,48x48/apps\n"
        "[16x16/apps]\nSize=16\nType=Fixed\n[48x48/apps]\nSize=48\nType=Fixed\n");
    for (const char* size : {"16x16", "48x48"}) {
      put(system(std::string("hicolor/") + size + "/apps/tessarin-hicolor.png"),
          png(std::string("hicolor ") + size));
      // The same name as in the user's theme. If this picture turns up, the themes were searched
      // in the wrong order.
      put(system(std::string("hicolor/") + size + "/apps/tessarin-sized.png"), png("not this"));
      put(system(std::string("hicolor/") + size + "/apps/application-x-executable.png"),
          png("program"));
    }
    // Lies outside the themes, so it can be found only by the search for loose pictures.
    put(root / "data/pixmaps/tessarin-pixmap.png", png("pixmap"));

    // The widget theme's name comes first, under a similar key, and must not be taken for the icon
    // theme's.
    put(root / "config/gtk-3.0/settings.ini",
        "[Settings]\ngtk-theme-name=Other\ngtk-icon-theme-name = tessarin-user\n");
    // Takes both web schemes, and mimeapps.list below makes it the default for both, so http and
    // https addresses lead to its icon.
    put(root / "data/applications/tessarin-browser.desktop",
        "[Desktop Entry]\nType=Application\nName=Browser\nExec=true %u\nIcon=tessarin-browser\n"
        "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    put(root / "config/mimeapps.list",
        "[Default Applications]\nx-scheme-handler/https=tessarin-browser.desktop\n"
        "x-scheme-handler/http=tessarin-browser.desktop\n");
    // Has a single picture of its own and inherits the user's theme for the rest, which lets the
    // GNOME test tell the two apart.
    put(root / "data-home/icons/tessarin-gnome/index.theme",
        "[Icon Theme]\nInherits=tessarin-user\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
    put(root / "data-home/icons/tessarin-gnome/16x16/apps/tessarin-sized.png", png("gnome 16"));
    // XDG_DATA_DIRS is about to point into the sandbox, so the system's MIME database has to be
    // linked in there for file types to be known.
    fs::create_directory_symlink("/usr/share/mime", root / "data/mime");
    // GSettings keeps what is set in memory, for this process only.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // Named outright because the schemas are otherwise looked for below XDG_DATA_DIRS, which no
    // longer leads to /usr/share.
    setenv("GSETTINGS_SCHEMA_DIR", "/usr/share/glib-2.0/schemas", 1);
    fs::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data-home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // This folder isn't created, so no system-wide configuration is found.
    setenv("XDG_CONFIG_DIRS", (root / "config-dirs").c_str(), 1);
    // Tests start with no desktop named, whatever session runs them. The GNOME test sets its own
    // value.
    unsetenv("XDG_CURRENT_DESKTOP");
  }
  void TearDown() override {
    // With an error code remove_all reports a failure there instead of throwing, so a leftover
    // file doesn't fail the run.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
};
fs::path IconSandbox::root;

// The variable exists for its initialiser, which registers the sandbox before main starts.
// GoogleTest owns the object and runs SetUp before the first test, and so before the first lookup.
[[maybe_unused]] ::testing::Environment* const sandbox =
    ::testing::AddGlobalTestEnvironment(new IconSandbox);

class ItemIconTest : public FolderTest {
 protected:
  // A desktop entry in the test's folder showing icon.
  LaunchItem entry(const std::string& name, const std::string& icon) {
    // The file is named after the entry, so a second call with the same name writes over the
    // first. A table builds all its entries before its loop looks any up, so entries that share a
    // name must share their icon too.
    put(folder_ / (name + ".desktop"),
        "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\nIcon=" + icon + "\n");
    return {name, "file", (folder_ / (name + ".desktop")).string()};
  }
  LaunchItem file(const std::string& name, const std::string& bytes, bool executable) {
    put(folder_ / name, bytes);
    // Adds the owner's execute bit and keeps the others. The bit is set after the file is written,
    // and the cases use it to set programs and scripts apart from documents.
    if (executable) fs::permissions(folder_ / name, fs::perms::owner_exec, fs::perm_options::add);
    return {name, "file", (folder_ / name).string()};
  }
};

TEST_F(ItemIconTest, EachKindOfItemFindsItsPictureAtEachSize) {
  put(folder_ / "own.png", png("own"));
  const fs::path own = folder_ / "own.png";
  // An SVG's key is its path, a line break and the size it is drawn at, so one file has a
  // different key for each size. A PNG's key is its path alone, which is why sizes 20 and 24 share
  // one.
  const std::string vector = IconSandbox::user("scalable/apps/tessarin-vector.svg");
  struct Case {
    LaunchItem item;
    int size;
    std::string key;  // empty: the window shows the type's icon
  };
  auto sized = [](int size) {
    const std::string s = std::to_string(size);
    return IconSandbox::user(s + "x" + s + "/apps/tessarin-sized.png");
  };
  const std::string hicolor16 = IconSandbox::system("hicolor/16x16/apps/tessarin-hicolor.png");
  const std::string hicolor48 = IconSandbox::system("hicolor/48x48/apps/tessarin-hicolor.png");
  const std::string program =
      IconSandbox::system("hicolor/16x16/apps/application-x-executable.png");
  const std::string browser = IconSandbox::user("24x24/apps/tessarin-browser.png");
  const std::vector<Case> cases = {
      // The user's theme, at its own sizes, before hicolor's picture of the same name.
      {entry("sized", "tessarin-sized"), 16, sized(16)},
      {entry("sized", "tessarin-sized"), 24, sized(24)},
      {entry("sized", "tessarin-sized"), 32, sized(32)},
      // Between sizes: the nearest larger picture, scaled down rather than a smaller stretched.
      {entry("sized", "tessarin-sized"), 20, sized(24)},
      {entry("sized", "tessarin-sized"), 40, sized(48)},
      {entry("sized", "tessarin-sized"), 64, sized(48)},
      // An entry that writes the file ending finds the same picture.
      {entry("ending", "tessarin-sized.png"), 16, sized(16)},
      {entry("vector", "tessarin-vector"), 24, vector + "\n24"},
      {entry("vector", "tessarin-vector"), 32, vector + "\n32"},
      // No PNG of the size, but an SVG: drawn at the size.
      {entry("both", "tessarin-both"), 16, IconSandbox::user("16x16/apps/tessarin-both.png")},
      {entry("both", "tessarin-both"), 24,
       IconSandbox::user("scalable/apps/tessarin-both.svg") + "\n24"},
      // Only 16 and 48: 24 and 32 take the 48 (the larger), 16 its own.
      {entry("ends", "tessarin-ends"), 24, IconSandbox::user("48x48/apps/tessarin-ends.png")},
      {entry("ends", "tessarin-ends"), 32, IconSandbox::user("48x48/apps/tessarin-ends.png")},
      // A parent theme's only size, then hicolor's, then a loose picture.
      {entry("inherited", "tessarin-inherited"), 16,
       IconSandbox::system("tessarin-parent/32x32/apps/tessarin-inherited.png")},
      {entry("hicolor", "tessarin-hicolor"), 16, hicolor16},
      {entry("hicolor", "tessarin-hicolor"), 32, hicolor48},
      {entry("pixmap", "tessarin-pixmap"), 24,
       (IconSandbox::root / "data/pixmaps/tessarin-pixmap.png").string()},
      {entry("path", own.string()), 16, own.string()},
      // Names found nowhere, paths to nothing or to what is not read, names leaving the theme.
      {entry("nowhere", "tessarin-nowhere"), 16, ""},
      {entry("gone", (folder_ / "gone.png").string()), 16, ""},
      {entry("xpm", (folder_ / "own.xpm").string()), 16, ""},
      {entry("escape", "../tessarin-user/16x16/apps/tessarin-sized"), 16, ""},
      {entry("empty", ""), 16, ""},
      // Programs, scripts, documents, folders.
      {file("program",
            "\x7f"
            "ELF\x02\x01\x01",
            true),
       16, program},
      {file("tool.sh", "echo hello\n", true), 24,
       IconSandbox::user("24x24/apps/text-x-script.png")},
      {file("tool.py", "#!/usr/bin/python3\nprint(1)\n", true), 24,
       IconSandbox::user("24x24/apps/text-x-script.png")},
      {file("notes.txt", "some words\n", false), 32,
       IconSandbox::user("32x32/apps/text-x-generic.png")},
      {{"folder", "file", folder_.path().string()}, 16, IconSandbox::user("16x16/apps/folder.png")},
      // Web addresses: the default browser's, whatever the address.
      {{"site", "url", "https://example.com/a"}, 24, browser},
      {{"other site", "url", "http://example.org/"}, 24, browser},
      {{"unknown scheme", "url", "tessarin-nothing:x"}, 24, browser},
      {{"other type", "note", "/bin/sh"}, 24, ""},
  };
  for (const Case& c : cases) {
    const IconSource source = find_item_icon(c.item, c.size);
    EXPECT_EQ(source.key, c.key) << c.item.name << " at " << c.size;
    // False even for the entry whose icon path leads nowhere: the flag is about the item's own
    // target, not about its picture.
    EXPECT_FALSE(source.target_missing) << c.item.name;
    // The stamp is zero exactly when there is no key, so either one tells whether a picture was
    // found.
    EXPECT_EQ(source.stamp != 0, !c.key.empty()) << c.item.name;
  }
}

TEST_F(ItemIconTest, AMissingTargetHasItsTypesIconAndIsMarked) {
  const std::string program =
      IconSandbox::system("hicolor/16x16/apps/application-x-executable.png");
  struct Case {
    LaunchItem item;
    std::string key;
  };
  // None of these files is created, so the type has to come from the name's ending or the item's
  // kind. The missing desktop entry gets the icon for programs, since there is no Icon line to
  // read.
  const std::vector<Case> cases = {
      {{"entry", "file", (folder_ / "gone.desktop").string()}, program},
      {{"script", "file", (folder_ / "gone.sh").string()},
       IconSandbox::user("16x16/apps/text-x-script.png")},
      {{"document", "file", (folder_ / "gone.txt").string()},
       IconSandbox::user("16x16/apps/text-x-generic.png")},
      {{"shortcut", "url_file", (folder_ / "gone.url").string()},
       IconSandbox::user("16x16/apps/tessarin-browser.png")},
  };
  for (const Case& c : cases) {
    const IconSource source = find_item_icon(c.item, 16);
    EXPECT_TRUE(source.target_missing) << c.item.name;
    EXPECT_EQ(source.key, c.key) << c.item.name;
  }
  // The counterpart to the missing shortcut above: with the file there the key is the same, and
  // only the flag differs.
  put(folder_ / "here.url", "[InternetShortcut]\nURL=https://example.com/\n");
  const IconSource present =
      find_item_icon({"here", "url_file", (folder_ / "here.url").string()}, 16);
  EXPECT_FALSE(present.target_missing);
  EXPECT_EQ(present.key, IconSandbox::user("16x16/apps/tessarin-browser.png"));
}

TEST_F(ItemIconTest, ReadsThePngAsItIsAndDrawsTheSvgAtTheSize) {
  const IconPicture sized =
      read_item_icon(find_item_icon(entry("sized", "tessarin-sized"), 24), 24);
  // Equal bytes show that the PNG is handed over as the file holds it. A picture has its data in
  // one form, so argb stays empty here, as png does for the SVGs below.
  EXPECT_EQ(sized.png, png("sized 24"));
  EXPECT_TRUE(sized.argb.empty());
  EXPECT_EQ(sized.size, 24);

  struct Case {
    const char* icon;
    int size;
    // The top byte is alpha, then red, green and blue. Half of 255 rounds to 0x80, so #3366cc at
    // half opacity is 0x803366cc. Left multiplied by its alpha it would be about 0x801a3366, well
    // outside the tolerance.
    std::uint32_t middle;
    std::uint32_t corner;  // the top left pixel
  };
  // Size 37 matches no directory, so it shows that the drawing follows the size asked for. The
  // wide picture is 32 by 16: at 24 it becomes 24 by 12 and covers rows 6 to 17, so the corner in
  // row 0 stays clear while the middle in row 12 is green.
  const std::vector<Case> cases = {
      {"tessarin-vector", 16, 0xffff0000, 0xffff0000},
      {"tessarin-vector", 37, 0xffff0000, 0xffff0000},
      // Wider than high: drawn across the middle, nothing above.
      {"tessarin-wide", 24, 0xff00ff00, 0x00000000},
      // Half transparent: the colour comes back whole, not darkened by the alpha.
      {"tessarin-clear", 24, 0x803366cc, 0x803366cc},
  };
  for (const Case& c : cases) {
    // The icon's name serves as the entry's name as well, so each icon has a desktop file of its
    // own.
    const IconSource source = find_item_icon(entry(c.icon, c.icon), c.size);
    const IconPicture picture = read_item_icon(source, c.size);
    // Stops the test on a wrong size, since the pixels read below would lie outside a shorter
    // picture.
    ASSERT_EQ(picture.argb.size(), std::size_t(c.size) * c.size) << c.icon;
    EXPECT_TRUE(picture.png.empty());
    EXPECT_EQ(picture.size, c.size);
    // Compares the four bytes one by one and allows each to be off by 2, which leaves room for
    // rounding when colours are multiplied by alpha and divided again. 0x7f and 0x80 count as
    // equal.
    auto near = [](std::uint32_t a, std::uint32_t b) {
      for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)) > 2) return false;
      }
      return true;
    };
    // Row and column are both half the size: for 24 the index is 12 * 24 + 12 = 300, and for 37 it
    // is 18 * 37 + 18 = 684, the exact centre.
    const std::uint32_t middle = picture.argb[(c.size / 2) * c.size + c.size / 2];
    EXPECT_PRED2(near, middle, c.middle) << c.icon << " " << std::hex << middle;
    EXPECT_PRED2(near, picture.argb[0], c.corner) << c.icon << " " << std::hex << picture.argb[0];
  }
}

TEST_F(ItemIconTest, WhatCannotBeReadIsEmpty) {
  put(folder_ / "fake.png", "not a png");
  put(folder_ / "broken.svg", "<svg");
  // These sources are made by hand, without find_item_icon, as if a file had gone or changed
  // between finding and reading. They cover no key at all, a PNG by ending only, missing files, an
  // SVG cut short, and a folder.
  const std::vector<IconSource> sources = {
      {},
      {(folder_ / "fake.png").string(), 1, false},
      {(folder_ / "gone.png").string(), 1, false},
      {(folder_ / "broken.svg").string() + "\n16", 1, false},
      {(folder_ / "gone.svg").string() + "\n16", 1, false},
      {folder_.path().string(), 1, false},
  };
  for (const IconSource& source : sources) {
    // The size is the same 16 that the SVG keys carry, so it is the file that makes the reading
    // fail, not a mismatch of sizes.
    const IconPicture picture = read_item_icon(source, 16);
    EXPECT_TRUE(picture.empty()) << source.key;
  }
}

TEST_F(ItemIconTest, SharedAndChangedPictures) {
  // Twenty web addresses, one key; a document's and a script's pictures told apart.
  const IconSource first = find_item_icon({"a", "url", "https://a.example/"}, 16);
  // Key and stamp must both match, so that whoever stores pictures by them needs only one for all
  // web addresses.
  for (int i = 0; i < 20; ++i) {
    const std::string address = "https://site" + std::to_string(i) + ".example/page";
    const IconSource source = find_item_icon({"site", "url", address}, 16);
    EXPECT_EQ(source.key, first.key);
    EXPECT_EQ(source.stamp, first.stamp);
  }
  // A picture file written again has a new stamp; a theme whose index changes is read again.
  const LaunchItem late = entry("late", "tessarin-late");
  // This lookup has to come before the theme changes: it makes sure that the old index has been
  // read, so that finding the picture later proves a second reading.
  EXPECT_EQ(find_item_icon(late, 16).key, "");
  const fs::path index = IconSandbox::user("index.theme");
  std::string text = kUserIndex;
  // The 14 characters are "scalable/apps" and its line break. With the break included the search
  // can only hit the end of the Directories line, because in the section's heading a bracket
  // follows the name.
  text.replace(text.find("scalable/apps\n"), 14, "scalable/apps,64x64/apps\n");
  put(index, text + "[64x64/apps]\nSize=64\n");
  put(IconSandbox::user("64x64/apps/tessarin-late.png"), png("late"));
  // The time is moved 10 seconds on so that the change shows even where file times are coarse and
  // both writes fall in the same tick.
  fs::last_write_time(index, fs::last_write_time(index) + std::chrono::seconds(10));
  const IconSource found = find_item_icon(late, 16);
  // The item is asked for at 16, but the only picture of this name is in the new 64 directory, so
  // that one is taken.
  EXPECT_EQ(found.key, IconSandbox::user("64x64/apps/tessarin-late.png"));
  const fs::path picture = IconSandbox::user("64x64/apps/tessarin-late.png");
  // Only the time changes and the bytes stay the same, so a different stamp must come from the
  // file's time.
  fs::last_write_time(picture, fs::last_write_time(picture) + std::chrono::seconds(10));
  EXPECT_NE(find_item_icon(late, 16).stamp, found.stamp);
  // The sandbox serves all the tests in the process, so the index is put back. The picture itself
  // stays on disk, and the last check shows that a directory the index doesn't list isn't
  // searched.
  put(index, kUserIndex);
  // 20 seconds rather than 10, so that the restored index doesn't end up with the time that the
  // changed one had.
  fs::last_write_time(index, fs::last_write_time(index) + std::chrono::seconds(20));
  EXPECT_EQ(find_item_icon(late, 16).key, "");
}

// GNOME keeps its icon theme in GSettings; other desktops' settings.ini names another theme.
TEST_F(ItemIconTest, GnomesOwnSettingNamesTheThemeOnGnome) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE)
             : nullptr;
  // This has to be checked first, because g_settings_new ends the whole process when the schema
  // isn't installed.
  if (schema == nullptr) GTEST_SKIP() << "GNOME's desktop settings schema is not installed";
  g_settings_schema_unref(schema);
  GSettings* settings = g_settings_new("org.gnome.desktop.interface");
  // The memory backend keeps this value for the rest of the process. The other tests run with no
  // desktop named, so it must not change what they find.
  ASSERT_TRUE(g_settings_set_string(settings, "icon-theme", "tessarin-gnome"));
  g_object_unref(settings);

  const LaunchItem sized = entry("sized", "tessarin-sized");
  const std::string gnome =
      (IconSandbox::root / "data-home/icons/tessarin-gnome/16x16/apps/tessarin-sized.png").string();
  {
    // The variable is a list separated by colons, so GNOME has to be recognised as one entry among
    // several. The object needs a name: a temporary would put the old value back at the end of its
    // statement.
    const EnvironmentValue desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_EQ(platform::icons::user_icon_theme(), "tessarin-gnome");
    EXPECT_EQ(find_item_icon(sized, 16).key, gnome);
    // A size the theme lacks still comes from it, not from the theme it inherits: a theme's
    // own look first.
    EXPECT_EQ(find_item_icon(sized, 24).key, gnome);
    // The GNOME theme has no picture of this name at all, so here the search does go on to the
    // theme it inherits.
    EXPECT_EQ(find_item_icon(entry("vector", "tessarin-vector"), 24).key,
              IconSandbox::user("scalable/apps/tessarin-vector.svg") + "\n24");
  }
  // The block above has ended, so the variable was unset again before this line sets it. GSettings
  // still names tessarin-gnome, which shows that the setting is passed over on another desktop.
  const EnvironmentValue desktop("XDG_CURRENT_DESKTOP", "XFCE");
  EXPECT_EQ(platform::icons::user_icon_theme(), "tessarin-user");
  EXPECT_EQ(find_item_icon(sized, 16).key, IconSandbox::user("16x16/apps/tessarin-sized.png"));
}

TEST_F(ItemIconTest, ManyThreadsAtOnceFindWhatOneFinds) {
  const std::vector<LaunchItem> items = {entry("sized", "tessarin-sized"),
                                         entry("vector", "tessarin-vector"),
                                         entry("hicolor", "tessarin-hicolor"),
                                         file("notes.txt", "words\n", false),
                                         {"site", "url", "https://example.com/"}};
  // What one thread finds is the measure for the rest. Both lists are complete before the threads
  // start and are only read from then on.
  std::vector<IconSource> alone;
  std::vector<IconPicture> pictures;
  for (const LaunchItem& item : items) {
    alone.push_back(find_item_icon(item, 24));
    pictures.push_back(read_item_icon(alone.back(), 24));
    // Without this, pictures that fail to load in both passes would compare as equal and the test
    // would pass.
    ASSERT_FALSE(pictures.back().empty()) << item.name;
  }
  std::vector<std::thread> threads;
  // One counter for each thread, so they need no lock; they are read after the joins.
  std::vector<int> differences(8, 0);
  for (int t = 0; t < 8; ++t) {
    // The thread's number is captured by value because the loop goes on changing t. The rest is
    // captured by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      // 8 threads by 20 rounds by 5 items makes 800 lookups and reads, with all the threads going
      // through the items in the same order.
      for (int round = 0; round < 20; ++round) {
        for (std::size_t i = 0; i < items.size(); ++i) {
          const IconSource source = find_item_icon(items[i], 24);
          const IconPicture picture = read_item_icon(source, 24);
          // Key and contents are compared, but not the stamp. Each item fills either png or argb,
          // so both are checked.
          if (source.key != alone[i].key || picture.png != pictures[i].png ||
              picture.argb != pictures[i].argb) {
            ++differences[t];
          }
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(differences[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace tessarin::testing
