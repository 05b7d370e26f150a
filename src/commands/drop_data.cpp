/*
 * Turns the text of a drop into file paths and tells, by directory check and file extension, which
 * paths the list can take.
 */
#include "commands/drop_data.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "model/text.h"
#include "storage/safe_file.h"
#include "tk/interp.h"

namespace tessarin {

namespace {

bool is_wrapping(char c) {
  return c == '{' || c == '}' || c == '"';
}

// Removes braces and double quotes from both ends until neither end is one of them.
std::string strip_wrapping(std::string text) {
  // Characters inside stay: "{a}b}" becomes a}b. Text made up only of wrapping characters leaves
  // begin == end, so the result is empty.
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && is_wrapping(text[begin])) ++begin;
  while (end > begin && is_wrapping(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> read_drop_paths(std::string_view data) {
  std::vector<std::string> paths;
  if (const auto elements = tk::Interp::split_list(data)) {
    for (const auto& element : *elements) {
      std::string path = strip_wrapping(trim(element));
      if (!path.empty()) paths.push_back(std::move(path));
    }
    return paths;
  }
  // Data that does not parse as a Tcl list, such as one with an unclosed brace, is taken as a
  // single path, spaces included.
  std::string whole = trim(data);
  if (!whole.empty()) paths.push_back(strip_wrapping(std::move(whole)));
  return paths;
}

bool is_supported_drop_file(const std::string& path) {
  std::error_code error;
  // With the error code given, a path that cannot be examined counts as no directory instead of
  // throwing, so its extension decides.
  if (std::filesystem::is_directory(path_from_utf8(path), error)) return false;
  static constexpr std::array<std::string_view, 5> kExtensions = {".lnk", ".exe", ".bat", ".cmd",
                                                                  ".url"};
  const std::string lower = to_lower(path);
  for (const auto extension : kExtensions) {
    if (lower.ends_with(extension)) return true;
  }
  return false;
}

}  // namespace tessarin
