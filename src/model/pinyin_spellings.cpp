// Fuzzy pinyin variants and double-pinyin codes of one syllable.
#include "model/pinyin_spellings.h"

#include <algorithm>

namespace tessarin {

namespace {

// One final (as pinyin writes it after an initial) and its key.
struct FinalKey {
  std::string_view final_part;
  char key;
};

// A scheme: the keys of zh, ch and sh, of the finals longer than one letter (a one-letter final
// is its own key), and how a syllable without an initial is typed.
struct Scheme {
  char zh, ch, sh;
  std::vector<FinalKey> finals;
  // true: the key o, then the final's key (Microsoft); false: a one-letter final twice, a
  // two-letter one as written, a longer one as its first letter and its key.
  bool zero_initial_o;
};

const Scheme& scheme_of(DoublePinyin scheme) {
  static const Scheme xiaohe{
      'v',
      'i',
      'u',
      {{"ai", 'd'},  {"an", 'j'},  {"ang", 'h'},  {"ao", 'c'},   {"ei", 'w'},  {"en", 'f'},
       {"eng", 'g'}, {"ia", 'x'},  {"ian", 'm'},  {"iang", 'l'}, {"iao", 'n'}, {"ie", 'p'},
       {"in", 'b'},  {"ing", 'k'}, {"iong", 's'}, {"iu", 'q'},   {"ong", 's'}, {"ou", 'z'},
       {"ua", 'x'},  {"uai", 'k'}, {"uan", 'r'},  {"uang", 'l'}, {"ue", 't'},  {"ui", 'v'},
       {"un", 'y'},  {"uo", 'o'},  {"ve", 't'}},
      false};
  static const Scheme ziranma{
      'v',
      'i',
      'u',
      {{"ai", 'l'},  {"an", 'j'}, {"ang", 'h'}, {"ao", 'k'},   {"ei", 'z'},   {"en", 'f'},
       {"eng", 'g'}, {"er", 'r'}, {"ia", 'w'},  {"ian", 'm'},  {"iang", 'd'}, {"iao", 'c'},
       {"ie", 'x'},  {"in", 'n'}, {"ing", 'y'}, {"iong", 's'}, {"iu", 'q'},   {"ong", 's'},
       {"ou", 'b'},  {"ua", 'w'}, {"uai", 'y'}, {"uan", 'r'},  {"uang", 'd'}, {"ue", 't'},
       {"ui", 'v'},  {"un", 'p'}, {"uo", 'o'},  {"ve", 't'}},
      false};
  static const Scheme microsoft{
      'v',
      'i',
      'u',
      {{"ai", 'l'},  {"an", 'j'}, {"ang", 'h'}, {"ao", 'k'},   {"ei", 'z'},   {"en", 'f'},
       {"eng", 'g'}, {"er", 'r'}, {"ia", 'w'},  {"ian", 'm'},  {"iang", 'd'}, {"iao", 'c'},
       {"ie", 'x'},  {"in", 'n'}, {"ing", ';'}, {"iong", 's'}, {"iu", 'q'},   {"ong", 's'},
       {"ou", 'b'},  {"ua", 'w'}, {"uai", 'y'}, {"uan", 'r'},  {"uang", 'd'}, {"ue", 't'},
       {"ui", 'v'},  {"un", 'p'}, {"uo", 'o'},  {"ve", 'v'},   {"v", 'y'}},
      true};
  switch (scheme) {
    case DoublePinyin::ziranma:
      return ziranma;
    case DoublePinyin::microsoft:
      return microsoft;
    default:
      return xiaohe;
  }
}

// The key of a final in a scheme; 0 when it has none.
char final_key(const Scheme& scheme, std::string_view final_part) {
  for (const FinalKey& f : scheme.finals) {
    if (f.final_part == final_part) return f.key;
  }
  if (final_part.size() == 1 &&
      std::string_view("aeiouv").find(final_part[0]) != std::string_view::npos) {
    return final_part[0];
  }
  return 0;
}

// The length of the initial syllable starts with: 2 for zh, ch, sh, 1 for another consonant,
// 0 for none.
std::size_t initial_length(std::string_view syllable) {
  if (syllable.size() >= 2 && syllable[1] == 'h' &&
      (syllable[0] == 'z' || syllable[0] == 'c' || syllable[0] == 's')) {
    return 2;
  }
  if (!syllable.empty() &&
      std::string_view("bpmfdtnlgkhjqxrzcsyw").find(syllable[0]) != std::string_view::npos) {
    return 1;
  }
  return 0;
}

// The two-key code of syllable; empty when the scheme has none for it.
std::string double_code(std::string_view syllable, const Scheme& scheme) {
  const std::size_t initial = initial_length(syllable);
  const std::string_view final_part = syllable.substr(initial);
  if (final_part.empty()) return {};
  if (initial == 0) {
    if (scheme.zero_initial_o) {
      const char key = final_key(scheme, final_part);
      return key == 0 ? std::string() : std::string{'o', key};
    }
    if (final_part.size() == 1) return std::string(2, final_part[0]);
    if (final_part.size() == 2) return std::string(final_part);
    const char key = final_key(scheme, final_part);
    return key == 0 ? std::string() : std::string{final_part[0], key};
  }
  const char key = final_key(scheme, final_part);
  if (key == 0) return {};
  char first = syllable[0];
  if (initial == 2)
    first = syllable[0] == 'z' ? scheme.zh : syllable[0] == 'c' ? scheme.ch : scheme.sh;
  return std::string{first, key};
}

// The fuzzy variants of syllable, itself first.
std::vector<std::string> fuzzy_variants(std::string_view syllable) {
  const std::size_t initial = initial_length(syllable);
  std::vector<std::string> initials{std::string(syllable.substr(0, initial))};
  const std::string_view rest = syllable.substr(initial);
  if (initial == 2) {
    initials.push_back(std::string(1, syllable[0]));  // zh as z
  } else if (initial == 1 && std::string_view("zcs").find(syllable[0]) != std::string_view::npos) {
    initials.push_back(std::string{syllable[0], 'h'});  // z as zh
  } else if (initial == 1 && (syllable[0] == 'n' || syllable[0] == 'l') && !rest.empty() &&
             std::string_view("aeiouv").find(rest[0]) != std::string_view::npos) {
    initials.push_back(std::string(1, syllable[0] == 'n' ? 'l' : 'n'));
  }
  std::vector<std::string> finals{std::string(rest)};
  for (const std::string_view nasal : {"an", "en", "in"}) {
    if (rest.ends_with(std::string(nasal) + "g")) {
      finals.push_back(std::string(rest.substr(0, rest.size() - 1)));
    } else if (rest.ends_with(nasal)) {
      finals.push_back(std::string(rest) + "g");
    }
  }
  std::vector<std::string> variants;
  for (const std::string& i : initials) {
    for (const std::string& f : finals) variants.push_back(i + f);
  }
  return variants;
}

constexpr DoublePinyin kSchemes[] = {DoublePinyin::off, DoublePinyin::xiaohe, DoublePinyin::ziranma,
                                     DoublePinyin::microsoft};

}  // namespace

const char* double_pinyin_name(DoublePinyin scheme) {
  switch (scheme) {
    case DoublePinyin::xiaohe:
      return "xiaohe";
    case DoublePinyin::ziranma:
      return "ziranma";
    case DoublePinyin::microsoft:
      return "microsoft";
    default:
      return "off";
  }
}

std::optional<DoublePinyin> double_pinyin_named(std::string_view name) {
  for (const DoublePinyin scheme : kSchemes) {
    if (name == double_pinyin_name(scheme)) return scheme;
  }
  return std::nullopt;
}

std::vector<std::string> syllable_spellings(std::string_view syllable, const FindOptions& options) {
  std::vector<std::string> full = options.fuzzy_pinyin
                                      ? fuzzy_variants(syllable)
                                      : std::vector<std::string>{std::string(syllable)};
  if (options.double_pinyin == DoublePinyin::off) return full;
  const Scheme& scheme = scheme_of(options.double_pinyin);
  std::vector<std::string> spellings;
  for (const std::string& s : full) {
    std::string code = double_code(s, scheme);
    // A fuzzy variant that is no syllable of the scheme adds nothing; the syllable itself keeps
    // its full pinyin then.
    if (code.empty() && s != syllable) continue;
    if (code.empty()) code = s;
    if (std::find(spellings.begin(), spellings.end(), code) == spellings.end()) {
      spellings.push_back(std::move(code));
    }
  }
  return spellings;
}

}  // namespace tessarin
