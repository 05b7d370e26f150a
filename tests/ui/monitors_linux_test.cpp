// The monitor a window opens on among X11's monitors: the one with the pointer, else the primary.
#include <gtest/gtest.h>

#include "platform/display/monitors_linux_for_tests.h"

namespace tessarin::testing {
namespace {

using platform::Monitor;
using platform::ScreenPoint;
using platform::WorkArea;

TEST(ChooseMonitorTest, TakesTheMonitorWithThePointerElseThePrimary) {
  const Monitor left{{0, 0, 1366, 768}, false};
  const Monitor right{{1366, 0, 1366, 768}, true};
  // Two monitors with a strip between them that neither shows.
  const Monitor apart_left{{0, 0, 1000, 768}, false};
  const Monitor apart_right{{1366, 0, 1366, 768}, true};
  // A monitor mirrored on the left half of a larger one.
  const Monitor large{{0, 0, 2560, 1440}, true};
  const Monitor mirror{{0, 0, 1280, 1024}, false};
  struct Case {
    const char* what;
    std::vector<Monitor> monitors;
    std::optional<ScreenPoint> pointer;
    std::optional<WorkArea> expected;
  };
  const Case cases[] = {
      {"pointer on the left", {left, right}, ScreenPoint{10, 700}, left.area},
      {"pointer on the right", {left, right}, ScreenPoint{2000, 10}, right.area},
      {"the seam belongs to the right", {left, right}, ScreenPoint{1366, 0}, right.area},
      {"the last column of the left", {left, right}, ScreenPoint{1365, 767}, left.area},
      {"pointer between monitors: the primary",
       {apart_left, apart_right},
       ScreenPoint{1200, 10},
       apart_right.area},
      {"pointer on another screen: the primary", {left, right}, std::nullopt, right.area},
      {"no primary: the first", {left, {right.area, false}}, std::nullopt, left.area},
      {"overlapping: the first that holds the pointer",
       {large, mirror},
       ScreenPoint{100, 100},
       large.area},
      {"no monitors", {}, ScreenPoint{0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<WorkArea> chosen = platform::choose_monitor(c.monitors, c.pointer);
    ASSERT_EQ(chosen.has_value(), c.expected.has_value());
    if (!chosen) continue;
    EXPECT_EQ(chosen->x, c.expected->x);
    EXPECT_EQ(chosen->y, c.expected->y);
    EXPECT_EQ(chosen->width, c.expected->width);
    EXPECT_EQ(chosen->height, c.expected->height);
  }
}

}  // namespace
}  // namespace tessarin::testing
