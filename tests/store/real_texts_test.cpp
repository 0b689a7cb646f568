// The imported real texts as a reader gets them: every language its own text, free of markup
// the modules wrote as text, German with its umlauts.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

// Loads imported texts by number with LoadStore and checks the verses themselves. A parameterized
// test scans every verse of each listed text for leftover markup, while the plain tests look up
// single verses through TextAt and compare or search them. Each test loads its own Info, so none
// depends on another.
const std::filesystem::path kRealArchives =
    std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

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
  // A letter must follow "<" or "</", so "<i>" and "</i>" match but "< 3 >" does not. Being
  // static, the pattern is compiled once for all parameters.
  static const std::regex tag(R"(</?[A-Za-z][^<>]*>)");
  // Stops here on a nearly empty store, where the loop below would pass without checking much.
  ASSERT_GT(info.GetCount_ByBible(), 30000);
  for (const DBBible::Bible& verse : info.dataList().bibleList) {
    const std::string text(verse.text);
    EXPECT_FALSE(std::regex_search(text, tag)) << verse.book << " " << verse.chapter << ":" << verse.verse << " " << text;
    // The literal is three characters: a backslash, n and d.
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

}  // namespace
}  // namespace lectio
