// The order of names in the programs dialog: pinyin for Chinese, letter case aside.
#include "model/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tessarin {
namespace {

TEST(NameOrderTest, ChineseSortsByPinyinAmongLatinNames) {
  std::vector<std::string> names = {"终端", "微信",     "Firefox", "网易云音乐", "QQ音乐",
                                    "zoom", "阿里旺旺", "bash",    "重庆地图"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return name_sort_key(a) < name_sort_key(b);
  });
  // 重 by its most common reading, zhong.
  const std::vector<std::string> expected = {"阿里旺旺", "bash", "Firefox",  "QQ音乐", "网易云音乐",
                                             "微信",     "终端", "重庆地图", "zoom"};
  EXPECT_EQ(names, expected);
}

TEST(NameOrderTest, KeysOfOddText) {
  EXPECT_EQ(name_sort_key("微信 Beta"), "weixin beta");
  EXPECT_EQ(name_sort_key(""), "");
  // Bytes that are no UTF-8 count as U+FFFD, as lower-casing reads them.
  EXPECT_EQ(name_sort_key("a\xFF"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tessarin
