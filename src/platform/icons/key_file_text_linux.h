// The groups and keys of an INI-like settings text (index.theme, GTK's settings.ini, KDE's
// kdeglobals): "[group]" lines, "key = value" lines, "#" or ";" comments.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessarin::platform::icons {

class KeyFileText {
 public:
  using Group = std::map<std::string, std::string, std::less<>>;

  // Reads text; a line that is neither a group, a key nor a comment is passed over, and of a key
  // given twice in a group (or a group given twice) the first value counts.
  explicit KeyFileText(std::string_view text) {
    Group* current = nullptr;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      std::string_view line = trim(text.substr(0, end));
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (line.empty() || line.front() == '#' || line.front() == ';') continue;
      if (line.front() == '[') {
        current = line.back() == ']' && line.size() > 2
                      ? &groups_[std::string(line.substr(1, line.size() - 2))]
                      : nullptr;
        continue;
      }
      const std::size_t equals = line.find('=');
      if (current == nullptr || equals == std::string_view::npos || equals == 0) continue;
      current->emplace(std::string(trim(line.substr(0, equals))),
                       std::string(trim(line.substr(equals + 1))));
    }
  }

  // The group named name, or null.
  const Group* group(std::string_view name) const {
    const auto found = groups_.find(name);
    return found == groups_.end() ? nullptr : &found->second;
  }

  // The value of key in group, or empty.
  std::string value(std::string_view group_name, std::string_view key) const {
    const Group* found = group(group_name);
    if (found == nullptr) return {};
    const auto value = found->find(key);
    return value == found->end() ? std::string() : value->second;
  }

  // The comma-separated parts of key's value in group, each trimmed, empty parts left out.
  static std::vector<std::string> list(const Group& group, std::string_view key) {
    std::vector<std::string> parts;
    const auto found = group.find(key);
    if (found == group.end()) return parts;
    std::string_view rest = found->second;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = trim(rest.substr(0, comma));
      if (!part.empty()) parts.emplace_back(part);
      rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 1);
    }
    return parts;
  }

 private:
  static std::string_view trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
  }

  std::map<std::string, Group, std::less<>> groups_;
};

}  // namespace tessarin::platform::icons
