// Work held while a command waits for the user: when the last command's end hands it on, and
// that each kind comes back oldest first, once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/held_work.h"

namespace tessarin {
namespace {

TEST(HeldWorkTest, OnlyTheLastCommandsEndHandsOnWhatIsHeld) {
  HeldWork held;
  EXPECT_FALSE(held.command_running());
  EXPECT_TRUE(held.begin_command());
  EXPECT_FALSE(held.begin_command());  // a command inside another, as a dialog's own
  held.hold_file_check();
  EXPECT_FALSE(held.end_command());  // the outer command still runs
  EXPECT_TRUE(held.command_running());
  EXPECT_TRUE(held.end_command());
  EXPECT_FALSE(held.command_running());

  // Nothing held: the end hands nothing on.
  EXPECT_TRUE(held.take_file_check());
  EXPECT_TRUE(held.begin_command());
  EXPECT_FALSE(held.end_command());
}

TEST(HeldWorkTest, EachKindComesBackOldestFirstAndOnce) {
  HeldWork held;
  held.hold_drop({"/a"});
  held.hold_drop({"/b", "/c"});
  held.hold_answer("/t1", platform::Status::missing(""));
  held.hold_answer("/t2", platform::Status::failure("no way"));
  EXPECT_FALSE(held.take_file_check());

  EXPECT_EQ(held.take_drop(), std::vector<std::string>({"/a"}));
  EXPECT_EQ(held.take_drop(), std::vector<std::string>({"/b", "/c"}));
  EXPECT_FALSE(held.take_drop().has_value());

  const auto first = held.take_answer();
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->first, "/t1");
  EXPECT_EQ(first->second.code, platform::Status::Code::not_found);
  const auto second = held.take_answer();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->first, "/t2");
  EXPECT_EQ(second->second.reason, "no way");
  EXPECT_FALSE(held.take_answer().has_value());
}

}  // namespace
}  // namespace tessarin
