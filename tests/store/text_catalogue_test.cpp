// The catalogue of texts: what a row may name, how a text is found and listed.
#include <gtest/gtest.h>

#include "store/text_catalogue.hpp"

namespace lectio {
namespace {

// Covers how the catalogue of texts is read, searched and shown. Entries go out through
// TextCatalogueTable and come back through TextCatalogueFrom, which drops rows naming no usable
// set; those left give set names, a language and a label. FindText picks an entry from what a user
// typed, UnknownTextMessage words a miss, and SetClassName leads from a numbered set back to its
// class.
TEST(TextCatalogue, RowsNamingNoSetsOfThisReaderAreLeftOut) {
  const std::vector<TextEntry> written = {
      {"English", 1, "LxOne", "Made-up One", "ONE", "KJV"},
      {"English", 2, "LxTwo", "Made-up Two", "TWO", "KJV"},
      {"../English", 2, "LxPath", "A path", "P", "KJV"},  // no such language
      {"Arabic", 1, "LxAr", "No sets of its own", "AR", "KJV"},
      {"German", 0, "LxZero", "Below the first", "Z", "KJV"},
      {"German", 3, "", "No module", "N", "KJV"},
      {"Chinese_S", 1, "LxZh", "", "", "KJV"},  // a name at least: the module's
  };
  const std::vector<TextEntry> read = TextCatalogueFrom(TextCatalogueTable(written));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].VerseSet(), "Data_Bible_English");
  EXPECT_EQ(read[1].VerseSet(), "Data_Bible_English_2");
  EXPECT_EQ(read[1].BookNameSet(), "Data_Bible_BookName_English_2");
  EXPECT_EQ(read[2].name, "LxZh");
  EXPECT_EQ(read[2].Language(), language::ChineseSimplified);
  EXPECT_EQ(read[1].Label(), "Made-up Two — TWO");
  EXPECT_EQ(read[2].Label(), "LxZh");
}

TEST(TextCatalogue, FoundByAbbreviationInAnyCaseThenByModule) {
  const std::vector<TextEntry> texts = {{"English", 1, "LxOne", "One", "KJV", "KJV"},
                                        {"English", 2, "ASV", "Two", "Asv", "KJV"},
                                        {"German", 2, "GerLx", "Three", "Luther 1545", "German"}};
  const struct {
    const char* wanted;
    const char* module;  // null: none
  } cases[] = {{"kjv", "LxOne"},
               {"ASV", "ASV"},
               {"gerlx", "GerLx"},
               {"Luther 1545", "GerLx"},
               {"Data_Bible_English_2", nullptr},
               {"", nullptr},
               {"../KJV", nullptr}};
  for (const auto& c : cases) {
    // An unmatched name gives null, so the result is tested before use. "gerlx" equals no
    // abbreviation and is found by its module, also without regard to case.
    const TextEntry* found = FindText(texts, c.wanted);
    EXPECT_EQ(found ? found->module : std::string("none"), c.module ? std::string(c.module) : std::string("none"))
        << c.wanted;
  }
  // German is listed here only with number 2, and that does not count as its first text.
  EXPECT_EQ(FirstTextOf(texts, "German"), nullptr);
  // The message lists abbreviations, in catalogue order and in the case they were written.
  EXPECT_EQ(UnknownTextMessage(texts, "X"), "unknown text X; installed: KJV, Asv, Luther 1545");
  EXPECT_EQ(UnknownTextMessage({}, "X"), "unknown text X; no texts are listed");
}

TEST(TextCatalogue, SetClassNameDropsOnlyATrailingNumber) {
  const std::pair<const char*, const char*> cases[] = {{"Data_Bible_English_2", "Data_Bible_English"},
                                                       {"Data_Bible_BookName_German_12", "Data_Bible_BookName_German"},
                                                       {"Data_Bible_Chinese_S", "Data_Bible_Chinese_S"},
                                                       {"Data_Bible_English", "Data_Bible_English"},
                                                       {"Data_Bible_English_", "Data_Bible_English_"}};
  // Only digits after the last underscore are dropped with it: _2 and _12 go, while _S and a bare
  // underscore stay.
  for (const auto& [name, cls] : cases) EXPECT_EQ(SetClassName(name), cls) << name;
}

}  // namespace
}  // namespace lectio
