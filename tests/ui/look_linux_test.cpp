// The desktop's scale read from the X resources, as xrdb keeps them on the root window.
#include <gtest/gtest.h>

#include "platform/display/look_linux_for_tests.h"

namespace tessarin::platform {
namespace {

TEST(XftDpiTest, IsReadAsXftLooksItUp) {
  struct Case {
    const char* resources;
    std::optional<double> dpi;
  };
  const Case cases[] = {
      {"Xft.dpi:\t144\n", 144},
      {"Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n", 120},
      {"Xft.dpi: 110.5 \n", 110.5},
      // A pattern that matches Xft's own lookup, as xrdb's wildcards do.
      {"*dpi:\t192\n", 192},
      // The more exact entry wins.
      {"*dpi:\t192\nXft.dpi:\t144\n", 144},
      // Not the resource, not a number, or not a DPI a screen could have: the server's DPI.
      {"", std::nullopt},
      {"Xcursor.size:\t24\n", std::nullopt},
      {"xterm*dpi:\t144\n", std::nullopt},
      {"Xft.dpi:\tlarge\n", std::nullopt},
      {"Xft.dpi:\t144px\n", std::nullopt},
      {"Xft.dpi:\t0\n", std::nullopt},
      {"Xft.dpi:\t-96\n", std::nullopt},
      {"Xft.dpi:\t100000\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resources);
    EXPECT_EQ(xft_dpi_in_resources(c.resources), c.dpi);
  }
}

}  // namespace
}  // namespace tessarin::platform
