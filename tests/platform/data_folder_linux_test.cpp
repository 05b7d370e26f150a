// Tests of the per-user data folder on Linux: the XDG rules, and creating the folder on disk.
#include "platform/files/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "support/environment_value_linux.h"
#include "support/temp_folder.h"

namespace tessarin {
namespace {

namespace fs = std::filesystem;
using testing::permissions_of;
using testing::TempFolder;

// Checks which per-user data folder is chosen and what making it does on disk. The rules are
// tested as a table that hands both values straight to xdg_user_data_folder, so no environment
// variable has to be set. The fixture tests call make_user_data_folder, which takes no arguments,
// so they first point the real variables into a temporary folder and then compare the returned
// result with what is on disk.
struct RuleCase {
  const char* label;
  const char* xdg_data_home;  // null: unset
  const char* home;           // null: unset
  const char* expected;       // "" when no folder can be named
};

TEST(XdgUserDataFolder, FollowsTheBaseDirectoryRules) {
  const RuleCase cases[] = {
      {"absolute XDG_DATA_HOME", "/srv/data", "/home/ada", "/srv/data/tessarin"},
      {"trailing slash", "/srv/data/", "/home/ada", "/srv/data/tessarin"},
      {"non-ASCII folder", "/srv/数据", "/home/ada", "/srv/数据/tessarin"},
      {"unset", nullptr, "/home/ada", "/home/ada/.local/share/tessarin"},
      {"empty", "", "/home/ada", "/home/ada/.local/share/tessarin"},
      {"relative is ignored", "data", "/home/ada", "/home/ada/.local/share/tessarin"},
      {"dot-relative is ignored", "./data", "/home/ada", "/home/ada/.local/share/tessarin"},
      {"tilde is not expanded", "~/data", "/home/ada", "/home/ada/.local/share/tessarin"},
      {"absolute wins without home", "/srv/data", nullptr, "/srv/data/tessarin"},
      {"no usable folder at all", nullptr, nullptr, ""},
      {"relative home is no home", "", "home/ada", ""},
  };
  for (const RuleCase& c : cases) {
    // The expected "" becomes an empty path, so the rows without a usable folder pass only when
    // the result is empty too. For "relative home is no home", the empty first value is skipped
    // and "home/ada" is not absolute, which leaves nothing to build on.
    EXPECT_EQ(platform::xdg_user_data_folder(c.xdg_data_home, c.home), fs::path(c.expected))
        << c.label;
  }
}

// Sets XDG_DATA_HOME and HOME for one test and puts the old values back afterwards.
class MakeUserDataFolder : public ::testing::Test {
 protected:
  // Only these two are set by the tests; each comes back as it was when the test ends.
  void set(const char* name, const fs::path& value) const {
    (std::string_view(name) == "HOME" ? home_ : data_home_).set(value.c_str());
  }

  // Declared before the two variables and so destroyed after them: they have their old values back
  // before this folder object goes.
  TempFolder temp_;

 private:
  const EnvironmentValue data_home_{"XDG_DATA_HOME"};
  const EnvironmentValue home_{"HOME"};
};

TEST_F(MakeUserDataFolder, CreatesTheFolderAndMissingParentsForTheOwnerAlone) {
  // With 022 a folder asked for as 0777 would come out as 0755, so the 0700 expected below cannot
  // come from a strict mask in the shell that runs the tests.
  const mode_t old_umask = umask(022);
  set("XDG_DATA_HOME", temp_ / "new" / "data");
  const platform::DataFolder result = platform::make_user_data_folder();
  // The mask belongs to the whole process. It is put back before the first ASSERT, which would
  // leave the test early on failure.
  umask(old_umask);

  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.folder, temp_ / "new" / "data" / "tessarin");
  for (const fs::path& folder :
       {temp_ / "new", temp_ / "new" / "data", temp_ / "new" / "data" / "tessarin"}) {
    ASSERT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_EQ(permissions_of(folder), fs::perms::owner_all) << folder;
  }
}

TEST_F(MakeUserDataFolder, RelativeXdgDataHomeFallsBackToTheHomeFolder) {
  set("XDG_DATA_HOME", "relative/data");
  set("HOME", temp_.path());
  const platform::DataFolder result = platform::make_user_data_folder();
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.folder, temp_ / ".local" / "share" / "tessarin");
  EXPECT_TRUE(fs::is_directory(result.folder));
  EXPECT_FALSE(fs::exists("relative"));  // nothing made in the working directory
}

TEST_F(MakeUserDataFolder, AnExistingFolderKeepsItsPermissionsAndContents) {
  const fs::path folder = temp_ / "tessarin";
  fs::create_directory(folder);
  // 0750 differs from the 0700 that new folders get, so resetting the mode of an existing folder
  // would show.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  testing::write_bytes(folder / "shortcuts.json", "[]");
  set("XDG_DATA_HOME", temp_.path());

  const platform::DataFolder result = platform::make_user_data_folder();
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.folder, folder);
  EXPECT_EQ(permissions_of(folder),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(testing::read_bytes(folder / "shortcuts.json"), "[]");
}

TEST_F(MakeUserDataFolder, AFileInTheWayIsAnErrorAndStaysAsItIs) {
  // "tessarin" puts the file where the folder itself should go. "parent" makes XDG_DATA_HOME name
  // the file, so the obstacle is one level higher.
  for (const char* in_the_way : {"tessarin", "parent"}) {
    SCOPED_TRACE(in_the_way);
    TempFolder temp;
    testing::write_bytes(temp / in_the_way, "not a folder");
    set("XDG_DATA_HOME", std::string(in_the_way) == "parent" ? temp / "parent" : temp.path());

    const platform::DataFolder result = platform::make_user_data_folder();
    EXPECT_TRUE(result.folder.empty());
    EXPECT_NE(result.error.find("not a folder"), std::string::npos) << result.error;
    EXPECT_EQ(result.problem, platform::Problem::not_a_folder);
    // The path reported is the obstacle, not the folder wanted: for "parent" it is temp/parent,
    // without tessarin at the end.
    EXPECT_EQ(result.where, temp / in_the_way);
    EXPECT_EQ(testing::read_bytes(temp / in_the_way), "not a folder");
  }
}

}  // namespace
}  // namespace tessarin
