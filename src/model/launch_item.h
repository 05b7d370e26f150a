#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// One entry of the launch list. Records are plain values: an edit replaces the record.
struct LaunchItem {
  std::string name;  // display name, never empty
  std::string type;  // "file", "url", "url_file", or any other text read from the item file
  std::string path;  // file-system path or web address, never empty

  friend bool operator==(const LaunchItem&, const LaunchItem&) = default;
};

inline constexpr std::string_view kTypeFile = "file";
inline constexpr std::string_view kTypeUrl = "url";
inline constexpr std::string_view kTypeUrlFile = "url_file";

}  // namespace tessarin
