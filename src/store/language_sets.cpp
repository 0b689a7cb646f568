/*
 * Maps a language code to constant data: its data set names, its own name and its font language.
 * Each switch has a default, so an unknown code still gets an answer: the English sets, "English"
 * or an empty font language. IsOfferedLanguage is the strict check, accepting only codes in
 * kOffered, the table that OfferedLanguageList prints as well.
 */
#include "store/language_sets.hpp"

namespace lectio {
namespace {

// The arguments become text and join the neighbouring literals: (Chinese_S, English) gives
// "Chinese_S", "Data_Bible_Menus_English", "Data_Bible_Chinese_S" and
// "Data_Bible_BookName_Chinese_S". Only Korean names menus other than the English ones.
#define LECTIO_SETS(Lang, Menu) \
  LanguageSets { #Lang, "Data_Bible_Menus_" #Menu, "Data_Bible_" #Lang, "Data_Bible_BookName_" #Lang }

constexpr LanguageSets kEnglish = LECTIO_SETS(English, English);
constexpr LanguageSets kKorean = LECTIO_SETS(Korean, Korean);
constexpr LanguageSets kJapanese = LECTIO_SETS(Japanese, English);
constexpr LanguageSets kGerman = LECTIO_SETS(German, English);
constexpr LanguageSets kFrench = LECTIO_SETS(French, English);
constexpr LanguageSets kRussian = LECTIO_SETS(Russian, English);
constexpr LanguageSets kPortuguese = LECTIO_SETS(Portuguese, English);
constexpr LanguageSets kSpanish = LECTIO_SETS(Spanish, English);
constexpr LanguageSets kChineseS = LECTIO_SETS(Chinese_S, English);
constexpr LanguageSets kChineseT = LECTIO_SETS(Chinese_T, English);
constexpr LanguageSets kItalian = LECTIO_SETS(Italian, English);
#undef LECTIO_SETS

}  // namespace

const LanguageSets& LanguageSetsFor(LanguageCode code) {
  switch (code) {
    case language::Korean: return kKorean;
    case language::Japanese: return kJapanese;
    case language::German: return kGerman;
    case language::French: return kFrench;
    case language::Russian: return kRussian;
    case language::Portuguese: return kPortuguese;
    case language::Spanish: return kSpanish;
    case language::Chinese:
    case language::ChineseSimplified: return kChineseS;
    case language::ChineseTraditional: return kChineseT;
    case language::Italian: return kItalian;
    // This has to be the same object EnglishSets returns: LoadAssets::Run compares addresses to
    // tell whether the English fallback is still open to it.
    default: return kEnglish;
  }
}

const LanguageSets& EnglishSets() { return kEnglish; }

namespace {
// The order here is the order of the printed list. A code added here also needs its cases in the
// switches, or it reads the English sets under the name "English".
constexpr LanguageCode kOffered[] = {language::Chinese, language::English,           language::French,
                                     language::German,  language::Italian,           language::Japanese,
                                     language::Korean,  language::Portuguese,        language::Russian,
                                     language::Spanish, language::ChineseSimplified, language::ChineseTraditional};
}  // namespace

bool IsOfferedLanguage(LanguageCode code) {
  for (LanguageCode offered : kOffered)
    if (offered == code) return true;
  return false;
}

std::string OfferedLanguageList() {
  std::string list;
  for (LanguageCode offered : kOffered) {
    if (!list.empty()) list += ", ";
    list += std::to_string(offered);
  }
  return list;
}

const char* LanguageDisplayName(LanguageCode code) {
  switch (code) {
    case language::Chinese:
    case language::ChineseSimplified: return "中文简体字";
    case language::ChineseTraditional: return "中文繁體字";
    case language::German: return "Deutsch";
    case language::French: return "Français";
    case language::Portuguese: return "Português";
    case language::Italian: return "Italiano";
    case language::Japanese: return "日本語";
    case language::Korean: return "한국어";
    case language::Russian: return "Русский";
    case language::Spanish: return "Español";
    default: return "English";
  }
}

// Chinese, Japanese and Korean share code points for characters drawn differently in each, so the
// font choice needs the language. The tags are spelled fontconfig's way, "zh-cn", unlike the
// catalog stem "zh_CN".
const char* FontLanguage(LanguageCode code) {
  switch (code) {
    case language::Japanese: return "ja";
    case language::Korean: return "ko";
    case language::Chinese:
    case language::ChineseSimplified: return "zh-cn";
    case language::ChineseTraditional: return "zh-tw";
    default: return "";
  }
}

}  // namespace lectio
