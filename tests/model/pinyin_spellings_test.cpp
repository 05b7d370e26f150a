#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/pinyin_spellings.h"

namespace tessarin {
namespace {

using Spellings = std::vector<std::string>;

struct SpellingCase {
  const char* syllable;
  FindOptions options;
  Spellings spellings;
};

constexpr FindOptions kFuzzy{.fuzzy_pinyin = true};
constexpr FindOptions kXiaohe{.double_pinyin = DoublePinyin::xiaohe};
constexpr FindOptions kZiranma{.double_pinyin = DoublePinyin::ziranma};
constexpr FindOptions kMicrosoft{.double_pinyin = DoublePinyin::microsoft};

TEST(PinyinSpellings, FullFuzzyAndDoublePinyin) {
  const std::vector<SpellingCase> cases = {
      // Off: the syllable itself.
      {"zhuang", {}, {"zhuang"}},
      // Fuzzy: the initial and the nasal final each both ways, every pairing.
      {"zhang", kFuzzy, {"zhang", "zhan", "zang", "zan"}},
      {"san", kFuzzy, {"san", "sang", "shan", "shang"}},
      {"ceng", kFuzzy, {"ceng", "cen", "cheng", "chen"}},
      {"ning", kFuzzy, {"ning", "nin", "ling", "lin"}},
      {"lv", kFuzzy, {"lv", "nv"}},
      {"xian", kFuzzy, {"xian", "xiang"}},
      {"wo", kFuzzy, {"wo"}},
      {"ang", kFuzzy, {"ang", "an"}},
      // The syllables n, ng and hng have no vowel to pair l with.
      {"ng", kFuzzy, {"ng"}},
      {"n", kFuzzy, {"n"}},
      // 小鹤: zh, ch, sh as v, i, u; finals by their keys.
      {"wei", kXiaohe, {"ww"}},
      {"xin", kXiaohe, {"xb"}},
      {"zhong", kXiaohe, {"vs"}},
      {"chuang", kXiaohe, {"il"}},
      {"shi", kXiaohe, {"ui"}},
      {"lve", kXiaohe, {"lt"}},
      {"jue", kXiaohe, {"jt"}},
      {"lv", kXiaohe, {"lv"}},
      {"ju", kXiaohe, {"ju"}},
      {"dui", kXiaohe, {"dv"}},
      {"yun", kXiaohe, {"yy"}},
      // ...without an initial: one letter doubled, two as written, three by the first and key.
      {"a", kXiaohe, {"aa"}},
      {"ou", kXiaohe, {"ou"}},
      {"er", kXiaohe, {"er"}},
      {"ang", kXiaohe, {"ah"}},
      {"eng", kXiaohe, {"eg"}},
      // 自然码.
      {"wei", kZiranma, {"wz"}},
      {"xin", kZiranma, {"xn"}},
      {"ying", kZiranma, {"yy"}},
      {"kuai", kZiranma, {"ky"}},
      {"xiang", kZiranma, {"xd"}},
      {"lve", kZiranma, {"lt"}},
      {"ang", kZiranma, {"ah"}},
      {"e", kZiranma, {"ee"}},
      // 微软双拼: ing on ";", ü on y, a syllable without an initial begins with o.
      {"ming", kMicrosoft, {"m;"}},
      {"lv", kMicrosoft, {"ly"}},
      {"lve", kMicrosoft, {"lv"}},
      {"xue", kMicrosoft, {"xt"}},
      {"ai", kMicrosoft, {"ol"}},
      {"er", kMicrosoft, {"or"}},
      {"o", kMicrosoft, {"oo"}},
      {"ang", kMicrosoft, {"oh"}},
      // Syllables a scheme has no code for keep their full pinyin.
      {"hm", kXiaohe, {"hm"}},
      {"ng", kMicrosoft, {"ng"}},
      {"n", kZiranma, {"n"}},
      // Both: the codes of the fuzzy variants, each once.
      {"zhang",
       {.fuzzy_pinyin = true, .double_pinyin = DoublePinyin::xiaohe},
       {"vh", "vj", "zh", "zj"}},
      {"ying", {.fuzzy_pinyin = true, .double_pinyin = DoublePinyin::microsoft}, {"y;", "yn"}},
  };
  for (const SpellingCase& c : cases) {
    EXPECT_EQ(syllable_spellings(c.syllable, c.options), c.spellings)
        << c.syllable << " fuzzy " << c.options.fuzzy_pinyin << " scheme "
        << static_cast<int>(c.options.double_pinyin);
  }
}

}  // namespace
}  // namespace tessarin
