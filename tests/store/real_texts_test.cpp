// The imported real texts as a reader gets them: every language its own text, free of markup
// the modules wrote as text, German with its umlauts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "store/db_bible.hpp"
#include "store/language_sets.hpp"
#include "store/parallel_text.hpp"
#include "store/store_files.hpp"
#include "store/text_catalogue.hpp"
#include "store/verse_identity.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

const std::filesystem::path kRealArchives = std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

std::string TextAt(const DBBible::Info& info, int b, int c, int v) {
  const int index = info.GetIndex_ForJumpToIndex(b, c, v);
  const auto& list = info.dataList().bibleList;
  // For a verse the text lacks, the lookup can return the row count, one past the end, so the
  // range is checked before the row is read.
  if (index < 0 || index >= static_cast<int>(list.size())) return "";
  const DBBible::Bible& verse = list[index];
  // The key is compared again so that a different verse is never returned in place of the one
  // asked for.
  return verse.book == b && verse.chapter == c && verse.verse == v ? std::string(verse.text) : "";
}

class RealTexts : public ::testing::TestWithParam<int> {};

TEST_P(RealTexts, NoVerseHoldsMarkupOrAUsfmMarker) {
  DBBible::Info info;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, GetParam(), info, &error), "the imported texts: " + error);
  static const std::regex tag(R"(</?[A-Za-z][^<>]*>)");
  ASSERT_GT(info.GetCount_ByBible(), 30000);
  for (const DBBible::Bible& verse : info.dataList().bibleList) {
    const std::string text(verse.text);
    EXPECT_FALSE(std::regex_search(text, tag))
        << verse.book << " " << verse.chapter << ":" << verse.verse << " " << text;
    EXPECT_EQ(text.find("\\nd"), std::string::npos) << verse.book << " " << verse.chapter << ":" << verse.verse;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryImportedLanguage, RealTexts, ::testing::Values(10, 23, 22, 15, 14, 30, 28, 34, 40, 41));

// The parameterized runs carry the prefix EveryImportedLanguage, so this plain suite of the same
// name stays separate and has no parameter.
TEST(RealTexts, GermanKeepsItsUmlauts) {
  DBBible::Info info;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, 15, info, &error), "the imported texts: " + error);
  // The search compares bytes, so the umlaut must be encoded exactly as in this source. A missing
  // verse gives "" and fails too.
  EXPECT_NE(TextAt(info, 9, 11, 14).find("König"), std::string::npos) << TextAt(info, 9, 11, 14);
  EXPECT_NE(TextAt(info, 1, 16, 10).find("gezählt"), std::string::npos) << TextAt(info, 1, 16, 10);
}

// Portuguese is served a text of its own, not the English one.
TEST(RealTexts, PortugueseReadsItsOwnText) {
  DBBible::Info english, portuguese;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, 10, english, &error), "the imported texts: " + error);
  LECTIO_REQUIRE(LoadStore(kRealArchives, 28, portuguese, &error), "the imported texts: " + error);
  ASSERT_GT(portuguese.GetCount_ByBible(), 30000);
  EXPECT_NE(TextAt(portuguese, 43, 3, 16), TextAt(english, 43, 3, 16));
  // Positions count from zero, so this compares the second book's name.
  EXPECT_NE(portuguese.GetBookName(1), english.GetBookName(1));
}

// Verses of two real texts paired across numbering systems, as libsword's mapping has them:
// each row names a verse of the first text and the verses of the second beside it.
TEST(RealTexts, VersesPairAcrossNumberingSystems) {
  std::map<int, DBBible::Info> texts;
  std::string error;
  for (int code : {10, 30, 14, 15, 23, 34}) {
    LECTIO_REQUIRE(LoadStore(kRealArchives, code, texts[code], &error), "the imported texts: " + error);
  }
  using P = VersePlace;
  const struct {
    int first, second;
    P verse;
    std::vector<P> partners;
  } cases[] = {
      {10, 30, {19, 23, 1}, {{19, 22, 1}}},  // "The LORD is my shepherd"
      {30, 10, {19, 22, 1}, {{19, 23, 1}}},
      {10, 30, {19, 24, 1}, {{19, 23, 1}}},
      {10, 30, {45, 16, 25}, {{45, 14, 24}}},
      {30, 10, {45, 14, 24}, {{45, 16, 25}}},
      {10, 30, {64, 1, 14}, {{64, 1, 14}, {64, 1, 15}}},  // one verse beside two
      {30, 10, {64, 1, 15}, {{64, 1, 14}}},
      {30, 10, {19, 151, 1}, {}},  // a psalm the KJV does not have
      {30, 10, {19, 3, 1}, {}},    // a title, the KJV's verse 0, which its text keeps in no verse
      {10, 30, {19, 3, 1}, {{19, 3, 2}}},
      {10, 14, {19, 3, 1}, {{19, 3, 1}, {19, 3, 2}}},  // the French title goes with the first verse
      {10, 15, {39, 4, 1}, {{39, 4, 1}}},              // this German text numbers Malachi as the KJV
      // libsword maps no verse of the NRSV numbering; the table places what the KJV keeps in 1:14.
      {23, 10, {64, 1, 15}, {{64, 1, 14}}},
      {10, 23, {64, 1, 14}, {{64, 1, 14}, {64, 1, 15}}},
      {10, 14, {44, 24, 18}, {{44, 24, 18}, {44, 24, 19}}},
      {14, 10, {44, 24, 28}, {{44, 24, 27}}},
      // The Spanish text declares the KJV's numbering but divides a few chapters its own way.
      {10, 34, {18, 38, 39}, {{18, 39, 1}}},
      {34, 10, {18, 39, 1}, {{18, 38, 39}}},
      {34, 10, {18, 39, 4}, {{18, 39, 1}}},
      {10, 34, {18, 40, 6}, {{18, 40, 1}}},
      {10, 34, {4, 12, 16}, {{4, 13, 1}}},
      {34, 10, {4, 13, 33}, {{4, 13, 32}, {4, 13, 33}}},
      {34, 10, {32, 2, 1}, {{32, 1, 17}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.verse.book) + " " + std::to_string(c.verse.chapter) +
                 ":" + std::to_string(c.verse.verse) + " beside " + std::to_string(c.second));
    const DBBible::Info &first = texts[c.first], &second = texts[c.second];
    ASSERT_GE(first.FindRow(c.verse.book, c.verse.chapter, c.verse.verse), 0);
    std::vector<P> partners;
    for (int row : DBBible::PartnerRows(first, second, c.verse.book, c.verse.chapter, c.verse.verse)) {
      const DBBible::Bible& r = second.dataList().bibleList[static_cast<size_t>(row)];
      partners.push_back({r.book, r.chapter, r.verse});
    }
    EXPECT_EQ(partners, c.partners);
  }
  // Copy and share take the pair.
  EXPECT_EQ(
      DBBible::PairedRealText(texts[10], &texts[30], 19, 23, 1),
      texts[10].GetRealText(texts[10].FindRow(19, 23, 1)) + "\n" + texts[30].GetRealText(texts[30].FindRow(19, 22, 1)));
}

// Psalm titles as the modules mark them are titles over their verse: none dropped, none inside
// the verse's words (Korean keeps them in the verse, Japanese as headings before it).
TEST(RealTexts, PsalmTitlesStandOverTheirVerse) {
  const struct {
    int code;
    int titles;   // headings over the verses of the Psalms
    int stanzas;  // of those, over a later verse than the first (Psalm 119's letters)
    std::string psalm23, firstWords;
  } cases[] = {
      {23, 116, 0, "다윗의 시", "여호와는 나의 목자시니"},
      {22, 131, 21, "ダビデの歌", "主はわたしの牧者であって"},
      {10, 137, 21, "A Psalm of David.", "The LORD is my shepherd"},
      {28, 115, 0, "Salmo de Davi:", "O SENHOR é meu pastor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    DBBible::Info info;
    std::string error;
    LECTIO_REQUIRE(LoadStore(kRealArchives, c.code, info, &error), "the imported texts: " + error);
    int titles = 0, stanzas = 0;
    const auto& list = info.dataList().bibleList;
    for (size_t row = 0; row < list.size(); ++row) {
      const std::string_view title = info.RowTitle(static_cast<int>(row));
      if (title.empty()) continue;
      EXPECT_EQ(list[row].book, 19);
      ++titles;
      if (list[row].verse != 1) ++stanzas;
      EXPECT_FALSE(list[row].text.starts_with(title)) << list[row].chapter << ":" << list[row].verse;
    }
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(stanzas, c.stanzas);
    EXPECT_EQ(info.ChapterTitle(19, 23), c.psalm23);
    EXPECT_TRUE(TextAt(info, 19, 23, 1).starts_with(c.firstWords)) << TextAt(info, 19, 23, 1);
  }
}

// A language's further text, read as lectio-cli --text reads it.
bool LoadFurtherText(std::string_view module, DBBible::Info& info, std::string* error) {
  const std::vector<TextEntry> texts = ReadTextCatalogue(kRealArchives, error);
  const TextEntry* entry = FindTextByModule(texts, module);
  if (!entry) {
    *error = "no text " + std::string(module) + " in the catalogue";
    return false;
  }
  const auto menus = ReadDataSet(kRealArchives, LanguageSetsFor(entry->Language()).menuSet, error);
  const auto verses = menus ? ReadDataSet(kRealArchives, entry->VerseSet(), error) : nullptr;
  const auto names = verses ? ReadDataSet(kRealArchives, entry->BookNameSet(), error) : nullptr;
  return names && SetupLanguage(info, entry->language, menus, verses, names);
}

// The German numbering (GerBoLut), which libsword does not map, beside the KJV: chapters divided
// as the Hebrew Bible divides them, psalm titles numbered as verses.
TEST(RealTexts, TheGermanNumberingPairsWithTheKjv) {
  DBBible::Info kjv, luther;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, 10, kjv, &error), "the imported texts: " + error);
  LECTIO_REQUIRE(LoadFurtherText("GerBoLut", luther, &error), "the imported GerBoLut: " + error);
  using P = VersePlace;
  const struct {
    bool fromKjv;
    P verse;
    std::vector<P> partners;
  } cases[] = {
      {true, {39, 4, 1}, {{39, 3, 19}}},  // "For, behold, the day cometh"
      {false, {39, 3, 19}, {{39, 4, 1}}},
      {true, {39, 4, 6}, {{39, 3, 24}}},
      {true, {39, 3, 18}, {{39, 3, 18}}},
      {true, {29, 2, 28}, {{29, 3, 1}}},
      {false, {29, 4, 21}, {{29, 3, 21}}},
      {true, {19, 23, 1}, {{19, 23, 1}}},  // its title is in the verse, as the KJV's counting has it
      {true, {19, 3, 1}, {{19, 3, 2}}},
      {false, {19, 3, 1}, {}},  // a title numbered as a verse: the KJV's unnumbered verse 0
      {false, {19, 51, 2}, {}},
      {true, {19, 51, 1}, {{19, 51, 3}}},
      {false, {37, 2, 23}, {{37, 2, 22}, {37, 2, 23}}},  // one verse beside two
      {true, {37, 2, 22}, {{37, 2, 23}}},
      {false, {19, 13, 6}, {{19, 13, 5}, {19, 13, 6}}},
      {true, {64, 1, 14}, {{64, 1, 14}, {64, 1, 15}}},
      {true, {1, 31, 55}, {{1, 32, 1}}},
      {true, {66, 13, 1}, {{66, 13, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.fromKjv ? "KJV " : "GerBoLut ") + std::to_string(c.verse.book) + " " +
                 std::to_string(c.verse.chapter) + ":" + std::to_string(c.verse.verse));
    const DBBible::Info &first = c.fromKjv ? kjv : luther, &second = c.fromKjv ? luther : kjv;
    ASSERT_GE(first.FindRow(c.verse.book, c.verse.chapter, c.verse.verse), 0);
    std::vector<P> partners;
    for (int row : DBBible::PartnerRows(first, second, c.verse.book, c.verse.chapter, c.verse.verse)) {
      const DBBible::Bible& r = second.dataList().bibleList[static_cast<size_t>(row)];
      partners.push_back({r.book, r.chapter, r.verse});
    }
    EXPECT_EQ(partners, c.partners);
  }
}

}  // namespace
}  // namespace lectio
