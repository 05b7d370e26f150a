// The icon the system's file manager shows for an item of the list: which picture it is, found
// without reading it, and the picture itself read at a given size. Both run away from the
// window's thread: they may read the file system, ask the shell, or wait on a slow share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/launch_item.h"

namespace tessarin::platform {

// Which picture an item shows. Items that show the same picture (every web address shows the
// default browser's) have the same key, so one copy serves them all; stamp is the modification
// time of the file the picture comes from, so a picture changed on disk has a new (key, stamp).
struct IconSource {
  std::string key;              // empty: nothing of its own; the window shows the type's icon
  std::int64_t stamp = 0;       // 0 when there is no file to stamp it (a built-in picture)
  bool target_missing = false;  // the item's file is gone: the window shows the icon greyed
};

// A picture of size x size pixels, given either as pixels or as the bytes of a PNG file (which
// the window decodes); both empty when it could not be read.
struct IconPicture {
  int size = 0;
  std::vector<std::uint32_t> argb;  // size * size pixels 0xAARRGGBB, top row first, not
                                    // multiplied by alpha
  std::string png;                  // or the bytes of a PNG image of about that size

  bool empty() const { return argb.empty() && png.empty(); }
};

// Finds which picture item shows at size pixels. Never throws; an item that has no icon of its
// own (or whose icon cannot be found) gets an empty key. Safe to call on several threads at once.
IconSource find_item_icon(const LaunchItem& item, int size);

// Reads the picture of source (a key from find_item_icon) at size pixels, taken at that size
// from the system or the theme, never a smaller picture stretched where a larger one exists.
// Never throws; empty when it cannot be read. Safe to call on several threads at once.
IconPicture read_item_icon(const IconSource& source, int size);

}  // namespace tessarin::platform
