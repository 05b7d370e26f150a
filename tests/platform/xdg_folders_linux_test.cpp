// The XDG base directories' one reading rule: absolute values only, the home folder's default,
// and colon-separated lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/xdg_folders_linux.h"

namespace tessarin {
namespace {

struct BaseCase {
  // Null stands for an unset variable, a case kept apart from "" in both this member and home.
  const char* value;
  const char* home;
  // Empty when neither value nor home is an absolute path, so no relative folder ever comes out.
  std::string expected;
};

TEST(XdgFoldersTest, BaseFolderTakesAnAbsoluteValueElseTheHomeDefault) {
  const std::vector<BaseCase> cases = {
      {"/x/data", "/home/u", "/x/data"},
      {nullptr, "/home/u", "/home/u/.local/share"},
      {"", "/home/u", "/home/u/.local/share"},               // empty counts as unset
      {"relative/data", "/home/u", "/home/u/.local/share"},  // so does a relative path
      {nullptr, "relative", ""},
      {nullptr, "", ""},
      {nullptr, nullptr, ""},
      {"/x/data", nullptr, "/x/data"},
  };
  for (const BaseCase& c : cases) {
    // The null checks come first because building a std::string from a null pointer is undefined.
    SCOPED_TRACE(std::string(c.value ? c.value : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    // home matters only once value is rejected: "/x/data" with a null home still gives "/x/data".
    EXPECT_EQ(platform::xdg_base_folder(c.value, c.home, ".local/share").string(), c.expected);
  }
}

struct ListCase {
  const char* value;
  std::vector<std::string> expected;
};

TEST(XdgFoldersTest, ListLeavesOutEmptyPartsAndFallsBackWhenUnset) {
  // Only null or "" brings in the fallback; ":" is set but has only empty parts, so it gives an
  // empty list.
  const std::vector<ListCase> cases = {
      {"/a:/b", {"/a", "/b"}},
      {"::/a::/b:", {"/a", "/b"}},
      {"/only", {"/only"}},
      {"", {"/usr/local/share/", "/usr/share/"}},
      {nullptr, {"/usr/local/share/", "/usr/share/"}},
      {":", {}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "(unset)");
    EXPECT_EQ(platform::xdg_list(c.value, "/usr/local/share/:/usr/share/"), c.expected);
  }
}

}  // namespace
}  // namespace tessarin
