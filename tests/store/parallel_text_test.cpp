// Two texts paired verse by verse by their keys.
#include <gtest/gtest.h>

#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/parallel_text.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using namespace storetest;
using prefs::PlayerPrefs;

class ParallelTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // The first text lacks 1:1:3, the second lacks 1:1:2 and has a verse 1:1:5 the first does not.
    SetupEnglish(first, {{1, 1, 1, "a1"}, {1, 1, 2, "a2"}, {1, 1, 4, "a4"}, {1, 2, 1, "b1"}}, {{1, "Gen"}});
    second.SetupSecond_Korean(Decode<Data_Bible_Korean>(VerseTable(
                                  "Korean", {{1, 1, 1, "k1"}, {1, 1, 3, "k3"}, {1, 1, 4, "k4"}, {1, 1, 5, "k5"}})),
                              Decode<Data_Bible_BookName_Korean>(BookNameTable("Korean", {{1, "창"}})));
  }
  DBBible::Info first, second;
};

TEST_F(ParallelTextTest, ChapterPairsAlignByKeyWithEmptyPartners) {
  const auto pairs = DBBible::ChapterPairs(first, second, 1, 1);
  ASSERT_EQ(pairs.size(), 5u);
  const int expected[][3] = {{1, 0, 0}, {2, 1, -1}, {3, -1, 1}, {4, 2, 2}, {5, -1, 3}};
  for (size_t i = 0; i < pairs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(pairs[i].verse, expected[i][0]);
    EXPECT_EQ(pairs[i].firstRow, expected[i][1]);
    EXPECT_EQ(pairs[i].secondRow, expected[i][2]);
  }
  EXPECT_TRUE(DBBible::ChapterPairs(first, second, 9, 9).empty());
  // A chapter only one text has pairs with nothing.
  const auto only = DBBible::ChapterPairs(first, second, 1, 2);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_EQ(only[0].secondRow, -1);
}

TEST_F(ParallelTextTest, PartnerOfAVerseIsFoundByKeyAndCarriesItsMarks) {
  EXPECT_EQ(DBBible::PartnerText(first, second, first.FindRow(1, 1, 4)), "[url=1|1|4]k4[/url]");
  EXPECT_EQ(DBBible::PartnerText(first, second, first.FindRow(1, 1, 2)), "");
  EXPECT_EQ(DBBible::PartnerText(first, second, -1), "");
  TextUI::AddHightLight("1|1|4");  // a mark is by key: both texts show it
  EXPECT_EQ(DBBible::PartnerText(first, second, first.FindRow(1, 1, 4)), "[b][FF0000][url=1|1|4]k4[/url][-][/b]");
  EXPECT_EQ(first.GetText(first.FindRow(1, 1, 4)), "[b][FF0000][url=1|1|4]a4[/url][-][/b]");
  // The chapter form of one verse is numbered by its stored verse number.
  EXPECT_EQ(second.GetChapterVerse(second.FindRow(1, 1, 5)), "[sup][00FF00]5[-][/sup][url=1|1|5]k5[/url] ");
}

TEST_F(ParallelTextTest, CopyTextTakesTheFirstThenTheSecond) {
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 1, 1, 4), "[Gen 1 : 4] a4\n[창 1 : 4] k4");
  EXPECT_EQ(DBBible::PairedRealText(first, nullptr, 1, 1, 4), "[Gen 1 : 4] a4");
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 1, 1, 2), "[Gen 1 : 2] a2");
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 1, 1, 3), "[창 1 : 3] k3");
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 7, 7, 7), "");
  // Each text's line ends with its abbreviation; a text lacking the verse adds none.
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 1, 1, 4, "KJV", "KRV"),
            "[Gen 1 : 4] a4 (KJV)\n[창 1 : 4] k4 (KRV)");
  EXPECT_EQ(DBBible::PairedRealText(first, nullptr, 1, 1, 4, "KJV"), "[Gen 1 : 4] a4 (KJV)");
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 1, 1, 3, "KJV", "KRV"), "[창 1 : 3] k3 (KRV)");
  EXPECT_EQ(DBBible::PairedRealText(first, &second, 7, 7, 7, "KJV", "KRV"), "");
  EXPECT_EQ(first.FindRow(1, 1, 3), -1);
  EXPECT_EQ(second.ChapterVerseNumbers(1, 1), (std::vector<int>{1, 3, 4, 5}));
}

}  // namespace
}  // namespace lectio
