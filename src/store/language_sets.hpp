#pragma once
// Which three data sets a language loads, and which set-up builds its store. Languages without
// texts of their own (English, Arabic and every unknown code) read the English sets; so does a
// language whose sets are not installed.
#include <string>
#include <string_view>

#include "platform/engine/language_code.hpp"

namespace lectio {

struct LanguageSets {
  std::string_view language;     // class-name suffix of the verse and book-name sets ("Chinese_S")
  std::string_view menuSet;      // "Data_Bible_Menus_English" or "Data_Bible_Menus_Korean"
  std::string_view verseSet;     // "Data_Bible_<language>"
  std::string_view bookNameSet;  // "Data_Bible_BookName_<language>"
};

const LanguageSets& LanguageSetsFor(LanguageCode code);
// The sets every language without texts of its own reads.
const LanguageSets& EnglishSets();

// A language with texts of its own, the ones a reader chooses from (--lang takes only these):
// 6 and 40 both read Chinese simplified.
bool IsOfferedLanguage(LanguageCode code);
// The offered codes in a line for usage messages ("6, 10, 14, …").
std::string OfferedLanguageList();

// The name a language goes by in its own script ("日本語", "Italiano"); "English" for every code
// without a name of its own.
const char* LanguageDisplayName(LanguageCode code);

// The fontconfig language whose glyph forms draw a language's text ("ja", "ko", "zh-cn",
// "zh-tw"); empty for a language every face draws alike.
const char* FontLanguage(LanguageCode code);

}  // namespace lectio
