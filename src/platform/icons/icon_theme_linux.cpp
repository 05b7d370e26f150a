// Reading index.theme and the size rules of a theme's folders; no file is touched here.
#include "platform/icons/icon_theme_linux.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/icons/key_file_text_linux.h"

namespace tessarin::platform::icons {

namespace {

constexpr int kLargest = 4096;

// A whole number in 1..4096, else fallback.
int number(const KeyFileText::Group& group, const char* key, int fallback) {
  const auto found = group.find(key);
  if (found == group.end()) return fallback;
  const std::string& text = found->second;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return fallback;
  return value >= 1 && value <= kLargest ? value : fallback;
}

}  // namespace

ThemeIndex parse_index_theme(std::string_view text) {
  ThemeIndex index;
  const KeyFileText keys(text);
  const KeyFileText::Group* theme = keys.group("Icon Theme");
  if (theme == nullptr) return index;
  for (const std::string& parent : KeyFileText::list(*theme, "Inherits")) {
    // A theme that names itself or a path adds nothing but a loop or an escape from the folders.
    if (plain_icon_name(parent)) {
      index.inherits.push_back(parent);
    }
  }
  std::set<std::string> seen;
  for (const char* list : {"Directories", "ScaledDirectories"}) {
    for (const std::string& name : KeyFileText::list(*theme, list)) {
      if (!seen.insert(name).second) continue;
      const KeyFileText::Group* group = keys.group(name);
      if (group == nullptr) continue;
      ThemeDirectory directory;
      directory.path = name;
      directory.size = number(*group, "Size", 0);
      if (directory.size == 0) continue;
      directory.scale = number(*group, "Scale", 1);
      const auto type = group->find("Type");
      if (type != group->end() && type->second == "Fixed") directory.type = DirectoryType::fixed;
      if (type != group->end() && type->second == "Scalable") {
        directory.type = DirectoryType::scalable;
      }
      directory.min_size = number(*group, "MinSize", directory.size);
      directory.max_size = number(*group, "MaxSize", directory.size);
      directory.threshold = number(*group, "Threshold", 2);
      index.directories.push_back(std::move(directory));
    }
  }
  return index;
}

bool plain_icon_name(const std::string& name) {
  return !name.empty() && name.size() <= 255 && name.find('/') == std::string::npos &&
         name != "." && name != "..";
}

bool directory_matches_size(const ThemeDirectory& d, int size, int scale) {
  if (d.scale != scale) return false;
  switch (d.type) {
    case DirectoryType::fixed:
      return d.size == size;
    case DirectoryType::scalable:
      return d.min_size <= size && size <= d.max_size;
    case DirectoryType::threshold:
      return d.size - d.threshold <= size && size <= d.size + d.threshold;
  }
  return false;
}

// Threshold folders are measured from the edges of their own range (Size +- Threshold): their
// MinSize and MaxSize mean nothing, and the wanted size is size times scale on both sides.
int directory_size_distance(const ThemeDirectory& d, int size, int scale) {
  const int wanted = size * scale;
  switch (d.type) {
    case DirectoryType::fixed:
      return std::abs(d.size * d.scale - wanted);
    case DirectoryType::scalable:
      if (wanted < d.min_size * d.scale) return d.min_size * d.scale - wanted;
      if (wanted > d.max_size * d.scale) return wanted - d.max_size * d.scale;
      return 0;
    case DirectoryType::threshold:
      if (wanted < (d.size - d.threshold) * d.scale)
        return (d.size - d.threshold) * d.scale - wanted;
      if (wanted > (d.size + d.threshold) * d.scale)
        return wanted - (d.size + d.threshold) * d.scale;
      return 0;
  }
  return 0;
}

}  // namespace tessarin::platform::icons
