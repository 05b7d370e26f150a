// Tests of scaling pixels (the tray's and the rows' icons): averages over the covered area,
// weighted by alpha so that transparent pixels never darken the colours, for steps down, up and
// by fractions.
#include "tk/photo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin::tk {
namespace {

Pixels image(int width, int height, std::vector<std::uint32_t> argb) {
  return {width, height, std::move(argb)};
}

TEST(ScalePixels, ScalesByTheCoveredAreaWeightedByAlpha) {
  constexpr std::uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF;
  constexpr std::uint32_t white = 0xFFFFFFFF, clear = 0x00000000;
  struct Case {
    std::string what;
    Pixels source;
    int size;
    std::vector<std::uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"same size", image(2, 2, {red, green, blue, white}), 2, {red, green, blue, white}},
      {"four colours into one", image(2, 2, {red, green, blue, white}), 1, {0xFF808080}},
      // Half the area transparent: half the alpha, but the colour stays pure red.
      {"transparent neighbours", image(2, 2, {red, clear, clear, red}), 1, {0x80FF0000}},
      {"all transparent", image(2, 2, {clear, clear, clear, clear}), 1, {clear}},
      {"enlarged", image(1, 1, {green}), 3, std::vector<std::uint32_t>(9, green)},
      // Three columns into two: the left pixel covers one red column and half a blue one.
      {"by a fraction",
       image(3, 3, {red, blue, blue, red, blue, blue, red, blue, blue}),
       2,
       {0xFFAA0055, blue, 0xFFAA0055, blue}},
      {"wider than high", image(2, 1, {red, blue}), 2, {red, blue, red, blue}},
  };
  for (const Case& c : cases) {
    const Pixels scaled = scale_pixels(c.source, c.size);
    EXPECT_EQ(scaled.width, c.size) << c.what;
    EXPECT_EQ(scaled.height, c.size) << c.what;
    EXPECT_EQ(scaled.argb, c.expected) << c.what;
  }
}

TEST(ScalePixels, NoSizeOrNoSourceGivesNoPixels) {
  const Pixels source = image(1, 1, {0xFFFFFFFF});
  for (const int size : {0, -4}) {
    EXPECT_TRUE(scale_pixels(source, size).argb.empty()) << size;
  }
  EXPECT_TRUE(scale_pixels(Pixels{}, 16).argb.empty());
  EXPECT_EQ(scale_pixels(Pixels{}, 16).width, 0);
}

}  // namespace
}  // namespace tessarin::tk
