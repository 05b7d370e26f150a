// Drawing SVG pictures with librsvg, loaded on first use: without the library there are only
// fewer icons, never a failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarin::platform::icons {

// Whether librsvg (and cairo, which it brings) could be loaded; loads them on the first call,
// from any thread.
bool svg_renderer_available();

// The SVG file at path drawn to fit size x size pixels, centred, as 0xAARRGGBB not multiplied by
// alpha, top row first; empty when the library is missing, the file cannot be read or drawn, or
// size is outside 1..1024. Safe on several threads at once.
std::vector<std::uint32_t> render_svg(const std::string& path, int size);

}  // namespace tessarin::platform::icons
