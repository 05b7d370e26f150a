// Icon themes as the desktop's file managers read them: a theme's index.theme, the rules that tell
// which of its folders holds a picture of a given size, and the lookup of an icon name through the
// user's theme, the themes it inherits, hicolor and the folders of loose pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::platform::icons {

enum class DirectoryType { fixed, scalable, threshold };

// One folder of a theme, with the sizes its pictures are drawn for.
struct ThemeDirectory {
  std::string path;  // relative to the theme's folder, such as "48x48/apps"
  int size = 0;
  int scale = 1;
  DirectoryType type = DirectoryType::threshold;
  int min_size = 0;
  int max_size = 0;
  int threshold = 2;
};

// What index.theme says of a theme.
struct ThemeIndex {
  std::vector<std::string> inherits;
  std::vector<ThemeDirectory> directories;
};

// Reads the text of an index.theme. Folders named in Directories (or ScaledDirectories) without
// a group of their own or without a valid Size are left out; numbers outside 1..4096 count as
// missing. Never throws on any text.
ThemeIndex parse_index_theme(std::string_view text);

// Whether name (of an icon or a theme) stays inside the folder it is looked up in: not empty, no
// "/", not "." or "..", at most 255 bytes.
bool plain_icon_name(const std::string& name);

// Whether the pictures of directory suit size pixels at scale as they are.
bool directory_matches_size(const ThemeDirectory& directory, int size, int scale);

// How far the pictures of directory are from size pixels at scale, in pixels; 0 when they match.
int directory_size_distance(const ThemeDirectory& directory, int size, int scale);

// The picture file found for an icon, and its modification time.
struct IconFile {
  std::string path;        // empty: not found
  bool scalable = false;   // an SVG, drawn at any size
  std::int64_t stamp = 0;  // nanoseconds since the epoch
};

// Finds the first of names (tried in order, each through the whole chain of themes) at size
// pixels: a picture of that size where the theme has one, else an SVG when one can be drawn,
// else the nearest picture, larger ones before smaller. Reads the environment (HOME, the XDG
// folders, the desktop's theme setting) on every call; the themes' index files are read once and
// again when they change. Safe on several threads at once.
IconFile find_icon(const std::vector<std::string>& names, int size);

// The theme the user's desktop names: GTK's settings.ini (gtk-3.0, then gtk-4.0) in
// XDG_CONFIG_HOME and XDG_CONFIG_DIRS; before it, on a KDE desktop KDE's kdeglobals, and on GNOME
// (or Unity) GNOME's icon-theme setting through GSettings (read at most every 5 s); else the
// desktop's default theme (breeze, Adwaita), or empty.
std::string user_icon_theme();

}  // namespace tessarin::platform::icons
