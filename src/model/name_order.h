// The order of names in a list the user picks from: Chinese characters by their reading in
// pinyin, everything else by its lower-case form, so that 网易云音乐 comes before 微信.
#pragma once

#include <string>
#include <string_view>

#include "model/han_readings.h"

namespace tessarin {

// A key whose byte order is the names' order: the name in lower case (as to_lower), each Chinese
// character written as its most common reading (微信 as "weixin"). Names the same but for
// characters of the same reading have the same key.
std::string name_sort_key(std::string_view name, const HanReadingTable& table = kHanReadings);

}  // namespace tessarin
