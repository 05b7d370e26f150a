#pragma once

#include <span>
#include <string>
#include <string_view>

#include "model/launch_item.h"

namespace tessarin {

// A JSON string literal: quotation mark and backslash escaped, \b \t \n \f \r, other controls
// as \u00xx in lower-case hex; everything else (non-ASCII, "/", U+007F) written as itself.
std::string json_quote(std::string_view text);

// The item file's exact bytes: CR LF, two-blank indent, "[]" for no items, no final line break.
std::string format_item_file(std::span<const LaunchItem> items);

// The settings file's exact bytes (35 bytes when on, 36 when off).
std::string format_settings_file(bool single_click_launch);

}  // namespace tessarin
