// The reader's position line and the copied verse in every interface language: words, joins and
// number format from the catalogs; the log keeps the line it always had.
#include <gtest/gtest.h>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "screens/main/reader_captions.hpp"
#include "store/db_bible.hpp"
#include "store/interface_strings.hpp"
#include "store/store_fixtures.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

// A no-break space, which the German, French, Russian and Spanish rows expect before the percent
// sign and the French row also before its colon. It looks like an ordinary space in a failure
// message but does not compare equal to one.
constexpr const char* kNb = "\u00a0";

class ReaderCaptionsTest : public ::testing::Test {
 protected:
  // The in-memory store goes in first, so that the language settings written here and in the cases
  // land in it.
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    PlayerPrefs::SetInt("Lang_Auto", 0);
    // Book 1 has three verses in chapter 1 and one in chapter 2, and book 2 has two in its only
    // chapter. That gives the totals the cases expect: 4 verses of 6 and 2 chapters of 3 for Gen.
    storetest::SetupEnglish(
        info, {{1, 1, 1, "a"}, {1, 1, 2, "y"}, {1, 1, 3, "c"}, {1, 2, 1, "d"}, {2, 1, 1, "e"}, {2, 1, 2, "f"}},
        {{1, "Gen"}, {2, "Ex"}});
    captions = engine.CreateObject("Captions")->AddComponent<ReaderCaptions>();
    captions->position = engine.CreateObject("lbPosition")->AddComponent<ui::Label>();
  }
  // A fresh store drops the language the last case left behind, so a later test in the same
  // process does not inherit it.
  void TearDown() override { PlayerPrefs::Use(prefs::PreferenceStore::InMemory()); }

  engine::Engine engine;
  DBBible::Info info;
  ReaderCaptions* captions = nullptr;
};

TEST_F(ReaderCaptionsTest, PositionLineAndCopiedVerseInEveryLanguage) {
  // A std::string, because two string literals and a plain char pointer cannot be joined with +.
  const std::string nb = kNb;
  const struct {
    LanguageCode lang;
    std::string verses, chapters, copied;
  } cases[] = {
      {language::English, "Gen 2 / 4 (50.00%) · All: 2 / 6 (33.33%)", "Gen 2 / 2 (100.00%) · All: 2 / 3 (66.67%)",
       "Gen 1:2 y"},
      {language::German, "Gen 2 / 4 (50,00" + nb + "%) · Gesamt: 2 / 6 (33,33" + nb + "%)",
       "Gen 2 / 2 (100,00" + nb + "%) · Gesamt: 2 / 3 (66,67" + nb + "%)", "Gen 1,2 y"},
      {language::French, "Gen 2 / 4 (50,00" + nb + "%) · Total" + nb + ": 2 / 6 (33,33" + nb + "%)",
       "Gen 2 / 2 (100,00" + nb + "%) · Total" + nb + ": 2 / 3 (66,67" + nb + "%)", "Gen 1,2 y"},
      {language::Russian, "Gen 2 / 4 (50,00" + nb + "%) · Всего: 2 / 6 (33,33" + nb + "%)",
       "Gen 2 / 2 (100,00" + nb + "%) · Всего: 2 / 3 (66,67" + nb + "%)", "Gen 1:2 y"},
      {language::Spanish, "Gen 2 / 4 (50,00" + nb + "%) · Total: 2 / 6 (33,33" + nb + "%)",
       "Gen 2 / 2 (100,00" + nb + "%) · Total: 2 / 3 (66,67" + nb + "%)", "Gen 1:2 y"},
      {language::Portuguese, "Gen 2 / 4 (50,00%) · Total: 2 / 6 (33,33%)",
       "Gen 2 / 2 (100,00%) · Total: 2 / 3 (66,67%)", "Gen 1:2 y"},
      {language::Italian, "Gen 2 / 4 (50,00%) · Totale: 2 / 6 (33,33%)", "Gen 2 / 2 (100,00%) · Totale: 2 / 3 (66,67%)",
       "Gen 1,2 y"},
      {language::Korean, "Gen 2 / 4 (50.00%) · 전체 2 / 6 (33.33%)", "Gen 2 / 2 (100.00%) · 전체 2 / 3 (66.67%)",
       "Gen 1:2 y"},
      {language::Japanese, "Gen 2 / 4 (50.00%) · 全体 2 / 6 (33.33%)", "Gen 2 / 2 (100.00%) · 全体 2 / 3 (66.67%)",
       "Gen 1:2 y"},
      {language::ChineseSimplified, "Gen 2 / 4 (50.00%) · 全部 2 / 6 (33.33%)",
       "Gen 2 / 2 (100.00%) · 全部 2 / 3 (66.67%)", "Gen 1:2 y"},
      {language::ChineseTraditional, "Gen 2 / 4 (50.00%) · 全部 2 / 6 (33.33%)",
       "Gen 2 / 2 (100.00%) · 全部 2 / 3 (66.67%)", "Gen 1:2 y"},
  };
  // A language added to the interface without a row here stops the test before any case runs.
  ASSERT_EQ(std::size(cases), InterfaceLanguages().size());
  for (const auto& c : cases) {
    SCOPED_TRACE(CatalogName(c.lang));
    // Only the preference changes between cases; the same captions object and book data serve
    // every language.
    PlayerPrefs::SetInt("Lang", c.lang);
    // Verse 1:2 is the second of 4 in its book and of 6 in all, so 50% and 33.33%. Chapter 2 is
    // the last of 2 and the second of 3, so 100% and 66.67%.
    const int second = info.GetIndex_ForJumpToIndex(1, 1, 2), chapterTwo = info.GetIndex_ForJumpToIndex(1, 2, 1);
    // The last argument picks what is counted: false counts verses, true counts chapters.
    captions->ShowPosition(info, second, false);
    EXPECT_EQ(captions->position->text(), c.verses);
    // One literal for all cases, with a decimal point and ALL, so the log line must not follow the
    // language.
    EXPECT_EQ(captions->positionLogLine(), "Gen 2 / 4 ( 50.00% ) _ ALL : 2 / 6 ( 33.33% )");
    captions->ShowPosition(info, chapterTwo, true);
    EXPECT_EQ(captions->position->text(), c.chapters);
    EXPECT_EQ(captions->positionLogLine(), "Gen 2 / 2 ( 100.00% ) _ ALL : 2 / 3 ( 66.67% )");
    EXPECT_EQ(info.GetCopyText(second), c.copied);
    EXPECT_EQ(info.GetRealText(second), "[Gen 1 : 2] y") << "the plain form stays as it was";
  }
}

}  // namespace
}  // namespace lectio
