// Finding an icon name's picture file in the user's theme, its parents, hicolor and the folders
// of loose pictures; the parsed themes are kept for the life of the process.
#include <stdlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/base/xdg_folders_linux.h"
#include "platform/icons/icon_files_linux.h"
#include "platform/icons/icon_theme_linux.h"
#include "platform/icons/svg_render_linux.h"

namespace tessarin::platform::icons {

namespace {

constexpr std::size_t kIndexLimit = 4 << 20;
// How long the list of a theme's folders that exist is trusted before it is looked at again, so
// that a program installed meanwhile shows its icons without a restart.
constexpr auto kRecheck = std::chrono::seconds(5);
constexpr int kMostParents = 16;

struct Folders {
  std::vector<std::string> themes;  // where themes are: ~/.icons, XDG_DATA_HOME, XDG_DATA_DIRS
  std::vector<std::string> loose;   // where pictures lie outside any theme
};

Folders folders() {
  Folders f;
  const char* home = getenv("HOME");
  if (home != nullptr && home[0] == '/') f.themes.push_back(std::string(home) + "/.icons");
  const std::filesystem::path data_home =
      xdg_base_folder(getenv("XDG_DATA_HOME"), home, ".local/share");
  if (!data_home.empty()) f.themes.push_back((data_home / "icons").string());
  const std::vector<std::string> data_dirs =
      xdg_list(getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
  for (const std::string& dir : data_dirs) f.themes.push_back(dir + "/icons");
  f.loose = f.themes;
  for (const std::string& dir : data_dirs) f.loose.push_back(dir + "/pixmaps");
  f.loose.push_back("/usr/share/pixmaps");
  return f;
}

// A theme as found: the folders of that name in each place of themes, its index (from the first
// of them that has one), and which of its folders exist in each place.
struct Theme {
  std::vector<std::string> roots;
  ThemeIndex index;
  std::string index_path;
  std::int64_t index_stamp = 0;
  std::vector<std::vector<bool>> present;  // [root][directory]
  std::chrono::steady_clock::time_point checked;
};

std::mutex themes_mutex;
std::map<std::string, std::shared_ptr<const Theme>> themes;  // by places and name

std::shared_ptr<const Theme> load_theme(const Folders& places, const std::string& name) {
  auto theme = std::make_shared<Theme>();
  for (const std::string& place : places.themes) {
    const std::string root = place + "/" + name;
    if (!is_folder(root)) continue;
    theme->roots.push_back(root);
    if (!theme->index_path.empty()) continue;
    const std::string index_path = root + "/index.theme";
    const std::optional<std::int64_t> stamp = regular_file_stamp(index_path);
    if (!stamp) continue;
    const std::optional<std::string> text = read_file_bytes(index_path, kIndexLimit, true);
    if (!text) continue;
    theme->index = parse_index_theme(*text);
    theme->index_path = index_path;
    theme->index_stamp = *stamp;
  }
  // A folder without an index anywhere is no theme.
  if (theme->index_path.empty()) return nullptr;
  for (const std::string& root : theme->roots) {
    std::vector<bool>& present = theme->present.emplace_back();
    for (const ThemeDirectory& directory : theme->index.directories) {
      present.push_back(is_folder(root + "/" + directory.path));
    }
  }
  theme->checked = std::chrono::steady_clock::now();
  return theme;
}

// The theme of that name in places, read again when its index changed or it was last looked at
// more than kRecheck ago.
std::shared_ptr<const Theme> theme_named(const Folders& places, const std::string& name) {
  std::string key = name;
  for (const std::string& place : places.themes) key += '\0' + place;
  {
    std::lock_guard<std::mutex> lock(themes_mutex);
    const auto found = themes.find(key);
    if (found != themes.end() && found->second &&
        std::chrono::steady_clock::now() - found->second->checked < kRecheck &&
        regular_file_stamp(found->second->index_path) == found->second->index_stamp) {
      return found->second;
    }
  }
  std::shared_ptr<const Theme> theme = load_theme(places, name);
  std::lock_guard<std::mutex> lock(themes_mutex);
  if (theme) {
    themes[key] = theme;
  } else {
    themes.erase(key);
  }
  return theme;
}

// The themes to look in, in order: the user's, the themes it inherits (each one's parents before
// its next sibling), hicolor last.
std::vector<std::shared_ptr<const Theme>> theme_chain(const Folders& places) {
  std::vector<std::shared_ptr<const Theme>> chain;
  std::set<std::string> seen;
  std::vector<std::string> pending;
  const std::string user = user_icon_theme();
  if (!user.empty()) pending.push_back(user);
  while (!pending.empty() && seen.size() < kMostParents) {
    const std::string name = pending.back();
    pending.pop_back();
    if (name == "hicolor" || !seen.insert(name).second) continue;
    std::shared_ptr<const Theme> theme = theme_named(places, name);
    if (!theme) continue;
    for (auto parent = theme->index.inherits.rbegin(); parent != theme->index.inherits.rend();
         ++parent) {
      pending.push_back(*parent);
    }
    chain.push_back(std::move(theme));
  }
  if (std::shared_ptr<const Theme> hicolor = theme_named(places, "hicolor")) {
    chain.push_back(std::move(hicolor));
  }
  return chain;
}

// How good a found file is; lower is better. Within a rank, the smaller distance wins, then the
// earlier folder of the index.
enum Rank {
  kRightSize,        // a picture in a folder for the size
  kScalableFitting,  // an SVG in a folder for the size
  kScalable,         // an SVG anywhere: drawn at the size
  kLarger,           // a larger picture, scaled down
  kSmaller,          // a smaller picture, stretched: the last resort
  kNone,
};

IconFile lookup_in_theme(const Theme& theme, const std::string& name, int size, bool svg) {
  IconFile best;
  Rank best_rank = kNone;
  int best_distance = 0;
  for (std::size_t d = 0; d < theme.index.directories.size(); ++d) {
    const ThemeDirectory& directory = theme.index.directories[d];
    const bool fits = directory_matches_size(directory, size, 1);
    const int distance = directory_size_distance(directory, size, 1);
    const int largest =
        (directory.type == DirectoryType::scalable ? directory.max_size : directory.size) *
        directory.scale;
    for (std::size_t r = 0; r < theme.roots.size(); ++r) {
      if (!theme.present[r][d]) continue;
      const std::string base = theme.roots[r] + "/" + directory.path + "/" + name;
      for (const bool scalable : {false, true}) {
        if (scalable && !svg) continue;
        const Rank rank = scalable ? (fits ? kScalableFitting : kScalable)
                                   : (fits              ? kRightSize
                                      : largest >= size ? kLarger
                                                        : kSmaller);
        if (rank > best_rank ||
            (rank == best_rank &&
             (rank == kScalableFitting || rank == kScalable || distance >= best_distance))) {
          continue;
        }
        const std::string path = base + (scalable ? ".svg" : ".png");
        const std::optional<std::int64_t> stamp = regular_file_stamp(path);
        if (!stamp) continue;
        best = {path, scalable, *stamp};
        best_rank = rank;
        best_distance = distance;
        if (rank == kRightSize) return best;
      }
    }
  }
  return best;
}

}  // namespace

namespace {

IconFile lookup(const Folders& places, const std::vector<std::shared_ptr<const Theme>>& chain,
                const std::vector<std::string>& names, int size, bool svg) {
  for (const std::string& name : names) {
    if (!plain_icon_name(name)) continue;
    for (const std::shared_ptr<const Theme>& theme : chain) {
      IconFile found = lookup_in_theme(*theme, name, size, svg);
      if (!found.path.empty()) return found;
    }
  }
  // Pictures outside themes have no size of their own to choose by: PNG first, as a theme's.
  for (const std::string& name : names) {
    if (!plain_icon_name(name)) continue;
    for (const std::string& place : places.loose) {
      for (const bool scalable : {false, true}) {
        if (scalable && !svg) continue;
        const std::string path = place + "/" + name + (scalable ? ".svg" : ".png");
        if (const std::optional<std::int64_t> stamp = regular_file_stamp(path)) {
          return {path, scalable, *stamp};
        }
      }
    }
  }
  return {};
}

// What lookups found lately (nothing found too), for kRecheck: a list of twenty items asks for
// the same few names again and again, and one lookup may look at hundreds of folders.
struct Found {
  IconFile file;
  std::chrono::steady_clock::time_point when;
};
constexpr std::size_t kMostFound = 4096;
std::mutex found_mutex;
std::map<std::string, Found> found_lately;

}  // namespace

IconFile find_icon(const std::vector<std::string>& names, int size) {
  const Folders places = folders();
  const bool svg = svg_renderer_available();
  const std::vector<std::shared_ptr<const Theme>> chain = theme_chain(places);
  // The question and the themes as they are now: a theme whose index changed asks anew.
  std::string question = std::to_string(size) + (svg ? "s" : "");
  for (const std::shared_ptr<const Theme>& theme : chain) {
    question += '\0' + theme->index_path + '\0' + std::to_string(theme->index_stamp);
  }
  for (const std::string& place : places.loose) question += '\0' + place;
  for (const std::string& name : names) question += '\n' + name;
  const auto now = std::chrono::steady_clock::now();
  std::optional<IconFile> known;
  {
    std::lock_guard<std::mutex> lock(found_mutex);
    const auto found = found_lately.find(question);
    if (found != found_lately.end() && now - found->second.when < kRecheck) {
      known = found->second.file;
    }
  }
  if (known && known->path.empty()) return *known;
  if (known) {
    // The file itself is looked at every time: a picture changed on disk has a new stamp.
    if (const std::optional<std::int64_t> stamp = regular_file_stamp(known->path)) {
      known->stamp = *stamp;
      return *known;
    }
  }
  IconFile file = lookup(places, chain, names, size, svg);
  std::lock_guard<std::mutex> lock(found_mutex);
  if (found_lately.size() >= kMostFound) found_lately.clear();
  found_lately[question] = {file, now};
  return file;
}

}  // namespace tessarin::platform::icons
