// Item icons: not looked up yet, so every item shows its type's icon.
#include "platform/icons/item_icon.h"

namespace tessarin::platform {

IconSource find_item_icon(const LaunchItem&, int) { return {}; }

IconPicture read_item_icon(const IconSource&, int) { return {}; }

}  // namespace tessarin::platform
