// Drawing the check box's two images pixel by pixel, with smooth edges on the check mark.
#include "ui/check_box_images.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tessarin {

namespace {

// The box's side in 96-DPI pixels, and the check mark's corners and stroke in those units.
constexpr double kSide = 13;
constexpr double kMark[3][2] = {{3.2, 6.6}, {5.6, 9.0}, {10.0, 4.2}};
constexpr double kStroke = 1.7;

// The images are drawn in this many shades of grey (black to white in steps of 17). Tk gives each
// palette a colour table per display and, on X11, asks the server for every shade of it one by one
// the first time an image of that palette is shown: its default palette for a 24-bit display
// has 256 shades, 256 round trips to the X server (about 12 ms of the start); 16 take one.
// The frame's grey and the check mark's edges are drawn in those shades exactly, so Tk's
// dithering changes no pixel.
constexpr int kGreys = 16;
constexpr int kGreyStep = 255 / (kGreys - 1);

double distance_to_segment(double x, double y, const double* a, const double* b) {
  const double dx = b[0] - a[0];
  const double dy = b[1] - a[1];
  const double t = std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(x - (a[0] + t * dx), y - (a[1] + t * dy));
}

// The shade of the palette nearest level (0 to 255).
std::string grey(int level) {
  level = static_cast<int>(std::lround(level / static_cast<double>(kGreyStep))) * kGreyStep;
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02x%02x%02x", level, level, level);
  return colour;
}

// The rows of one image of side pixels: a dark frame one display pixel per 96-DPI pixel wide
// around white, with the check mark when checked.
tk::Obj draw(int side, double scale, bool checked) {
  const int frame = std::max(1, static_cast<int>(std::lround(scale)));
  std::vector<tk::Obj> rows;
  for (int y = 0; y < side; ++y) {
    std::vector<tk::Obj> row;
    for (int x = 0; x < side; ++x) {
      if (x < frame || y < frame || x >= side - frame || y >= side - frame) {
        row.emplace_back(grey(0x33));
        continue;
      }
      double ink = 0;  // how much of the pixel the mark covers, 0 to 1
      if (checked) {
        const double ux = (x + 0.5) / scale;
        const double uy = (y + 0.5) / scale;
        const double d = std::min(distance_to_segment(ux, uy, kMark[0], kMark[1]),
                                  distance_to_segment(ux, uy, kMark[1], kMark[2]));
        ink = std::clamp((kStroke / 2 - d) * scale + 0.5, 0.0, 1.0);
      }
      row.emplace_back(grey(static_cast<int>(std::lround(255 * (1 - ink)))));
    }
    rows.push_back(tk::Obj::list(row));
  }
  return tk::Obj::list(rows);
}

}  // namespace

void use_scaled_check_box(tk::Interp& interp, const ScreenSizes& sizes,
                          const std::string& check_box) {
  const int side = sizes.px(static_cast<int>(kSide));
  const double scale = side / kSide;
  const std::string off = interp.call({"image", "create", "photo", "-palette", kGreys}).str();
  const std::string on = interp.call({"image", "create", "photo", "-palette", kGreys}).str();
  interp.call({off, "put", draw(side, scale, false)});
  interp.call({on, "put", draw(side, scale, true)});
  // Without Tk's indicator the widget would look pressed while checked: a flat widget without a
  // border, and the usual background when checked, show only the images' difference.
  const tk::Obj background = interp.call({check_box, "cget", "-background"});
  interp.call({check_box,      "configure", "-indicatoron", 0,          "-image",       off,
               "-selectimage", on,          "-compound",    "left",     "-borderwidth", 0,
               "-relief",      "flat",      "-offrelief",   "flat",     "-overrelief",  "flat",
               "-selectcolor", background,  "-padx",        sizes.px(4)});
}

}  // namespace tessarin
