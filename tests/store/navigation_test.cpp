// Navigation queries: the examples at and past the ends, and the index checked against the
// single pass on the real English and Russian stores and on made-up stores of odd shapes.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>

#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "store_fixtures.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

using namespace storetest;
namespace ref = DBBible::reference;

const std::filesystem::path kRealArchives = std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

// Compares every query at (b, c, v) with the single pass.
void ExpectSame(const DBBible::Info& info, int b, int c, int v) {
  const auto& d = info.dataList();
  SCOPED_TRACE(std::to_string(b) + ":" + std::to_string(c) + ":" + std::to_string(v));
  EXPECT_EQ(info.GetIndex_ForJumpToIndex(b, c, v), ref::GetIndex_ForJumpToIndex(d, b, c, v));
  EXPECT_EQ(info.GetCurBookCount(b, c, v), ref::GetCurBookCount(d, b, c, v));
}
// Kept apart from ExpectSame because these queries take no verse: the callers' loops run them once
// for a chapter, not once for each verse.
void ExpectSameChapter(const DBBible::Info& info, int b, int c) {
  const auto& d = info.dataList();
  SCOPED_TRACE(std::to_string(b) + ":" + std::to_string(c));
  EXPECT_EQ(info.GetCurChapterCount(b, c), ref::GetCurChapterCount(d, b, c));
  EXPECT_EQ(info.GetCurJustChapterCount(b, c), ref::GetCurJustChapterCount(d, b, c));
  EXPECT_EQ(info.GetVerseCountByBookWithChapter(b, c), ref::GetVerseCountByBookWithChapter(d, b, c));
}
void ExpectSameBook(const DBBible::Info& info, int b) {
  const auto& d = info.dataList();
  SCOPED_TRACE(b);
  EXPECT_EQ(info.GetBookCount(b), ref::GetBookCount(d, b));
  EXPECT_EQ(info.GetJustChapterCount(b), ref::GetJustChapterCount(d, b));
  EXPECT_EQ(info.GetChapterCountByBook(b), ref::GetChapterCountByBook(d, b));
  EXPECT_EQ(info.GetBookName(b), ref::GetBookName(d, b));
  EXPECT_EQ(info.GetMenuName(b), ref::GetMenuName(d, b));
}

// Every combination of the numbers that occur, their neighbours and the extremes.
void ExpectSameEverywhere(const DBBible::Info& info) {
  // A set, so numbers that occur in many rows are tried once. The starting values cover zero,
  // negatives and both ends of int, even for a store with no rows.
  std::set<int> nums{INT_MIN, -5, -1, 0, 1, INT_MAX};
  for (const auto& r : info.dataList().bibleList) {
    for (int x : {r.book, r.chapter, r.verse}) {
      nums.insert(x);
      // The guards keep x - 1 and x + 1 from overflowing, which is undefined for int; one store
      // below does hold INT_MIN and INT_MAX.
      if (x > INT_MIN) nums.insert(x - 1);
      if (x < INT_MAX) nums.insert(x + 1);
    }
  }
  for (int b : nums) {
    ExpectSameBook(info, b);
    for (int c : nums) {
      ExpectSameChapter(info, b, c);
      // The work grows with the cube of the set's size, so this suits small stores only: the
      // six-row example has 9 numbers and so 729 positions.
      for (int v : nums) ExpectSame(info, b, c, v);
    }
  }
  EXPECT_EQ(info.GetChapterCount(), ref::GetChapterCount(info.dataList()));
}

// On a real store: a sample of verses and chapters taking in the first and last of every book,
// every book number and values just past the ends.
void ExpectSameOnLargeStore(const DBBible::Info& info) {
  const auto& list = info.dataList().bibleList;
  int chapterNo = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const auto& r = list[i];
    // The order of the conditions matters: i == 0 and i + 1 == list.size() come first, so list[i -
    // 1] and list[i + 1] are read only where they exist.
    const bool bookEdge = i == 0 || i + 1 == list.size() || list[i - 1].book != r.book || list[i + 1].book != r.book;
    if (bookEdge || i % 401 == 0) {
      ExpectSame(info, r.book, r.chapter, r.verse);
      ExpectSame(info, r.book, r.chapter, r.verse + 1);
    }
    const bool newChapter = i == 0 || list[i - 1].chapter != r.chapter || list[i - 1].book != r.book;
    // The counter goes up only for a new chapter that is not at a book's edge, because || skips
    // the increment otherwise. So each book's opening chapter is compared, and every thirteenth of
    // the others.
    if (newChapter && (bookEdge || ++chapterNo % 13 == 0)) {
      ExpectSameChapter(info, r.book, r.chapter);
      ExpectSameChapter(info, r.book, r.chapter + 1);
    }
  }
  // Books run from 1 to 66, so the loop goes two past each end.
  for (int b = -1; b <= 68; ++b) ExpectSameBook(info, b);
  ExpectSame(info, 0, 0, 0);
  ExpectSame(info, 67, 1, 1);
  EXPECT_EQ(info.GetChapterCount(), ref::GetChapterCount(info.dataList()));
}

const std::vector<Named> kNames{{1, "One"}, {2, "Two"}, {3, "Three"}};

TEST(Navigation, ExamplesAtAndPastTheEnds) {
  DBBible::Info info;
  SetupEnglish(info, {{1, 1, 1, "a"}, {1, 1, 2, "b"}, {1, 2, 1, "c"}, {2, 1, 1, "d"}, {2, 1, 2, "e"}, {2, 1, 3, "f"}},
               {{1, "One"}, {2, "Two"}}, {{1, "Verse"}, {2, "Chapter"}});
  EXPECT_EQ(info.GetIndex_ForJumpToIndex(1, 1, 1), 0);
  EXPECT_EQ(info.GetIndex_ForJumpToIndex(2, 1, 3), 5);
  EXPECT_EQ(info.GetIndex_ForJumpToIndex(2, 1, 4), 6);  // one past the last row
  // Takes a position counted from 0, not a book number: 1 gives the second name. Anything below 0
  // is treated as 0, while a position past the last gives an empty string. GetMenuName works
  // alike.
  EXPECT_EQ(info.GetBookName(-5), "One");
  EXPECT_EQ(info.GetBookName(1), "Two");
  EXPECT_EQ(info.GetBookName(2), "");  // no book after the last
  EXPECT_EQ(info.GetMenuName(0), "Verse");
  EXPECT_EQ(info.GetMenuName(-3), "Verse");
  EXPECT_EQ(info.GetMenuName(2), "");
  // Counts the verses of the book up to and including this one, so 2:1:3 gives 3.
  EXPECT_EQ(info.GetCurBookCount(2, 1, 1), 1);
  EXPECT_EQ(info.GetCurBookCount(2, 1, 3), 3);
  EXPECT_EQ(info.GetCurBookCount(2, 9, 9), 3);  // missing verse: the book's count
  EXPECT_EQ(info.GetBookCount(1), 3);
  // Counts chapter openings through the whole text: 1:1, 1:2, 2:1, so 2:1 is the third.
  // GetCurJustChapterCount below counts within the book only, where 2:1 is the first.
  EXPECT_EQ(info.GetCurChapterCount(1, 1), 1);
  EXPECT_EQ(info.GetCurChapterCount(2, 1), 3);
  EXPECT_EQ(info.GetCurChapterCount(5, 5), 3);  // missing: all chapter starts
  EXPECT_EQ(info.GetCurJustChapterCount(1, 2), 2);
  EXPECT_EQ(info.GetCurJustChapterCount(2, 1), 1);
  EXPECT_EQ(info.GetCurJustChapterCount(1, 7), 2);
  EXPECT_EQ(info.GetChapterCount(), 3);
  EXPECT_EQ(info.GetJustChapterCount(1), 2);
  EXPECT_EQ(info.GetChapterCountByBook(1), 2);
  EXPECT_EQ(info.GetVerseCountByBookWithChapter(2, 1), 3);
  EXPECT_EQ(info.GetVerseCountByBookWithChapter(3, 1), 0);
  ExpectSameEverywhere(info);
}

// A stored position the text does not have opens at the nearest verse it has, never at the end.
TEST(Navigation, NearestIndexOfPositionsTheTextDoesNotHave) {
  DBBible::Info info;
  // Rows: 0 1:1:1, 1 1:1:2, 2 1:2:1, 3 3:1:1, 4 3:1:2, 5 3:4:1, 6 9:1:1
  SetupEnglish(
      info,
      {{1, 1, 1, "a"}, {1, 1, 2, "b"}, {1, 2, 1, "c"}, {3, 1, 1, "d"}, {3, 1, 2, "e"}, {3, 4, 1, "f"}, {9, 1, 1, "g"}},
      kNames);
  struct Case {
    // Book, chapter and verse are settled in that order, each at the nearest number there is. For
    // 3, INT_MIN, INT_MAX that is book 3, its lowest chapter 1 and that chapter's highest verse 2,
    // row 4. The extremes also matter because a difference such as 1 - INT_MIN does not fit in an
    // int.
    int b, c, v, row;
  } cases[] = {
      {1, 1, 2, 1},   // a verse it has
      {1, 50, 1, 2},  // chapter past the book's last: its last chapter
      {3, 2, 9, 4},   // chapter 2 nearer to 1 than to 4, verse past the end
      {3, 3, 1, 5},   // chapter 3 nearer to 4
      {2, 1, 1, 0},   // book between 1 and 3: the tie goes to the lower
      {5, 1, 1, 3},   // nearer to 3 than to 9
      {0, 0, 0, 0},
      {-7, 1, 1, 0},
      {INT_MIN, INT_MIN, INT_MIN, 0},
      {INT_MAX, INT_MAX, INT_MAX, 6},
      {3, INT_MIN, INT_MAX, 4},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(info.GetNearestIndex(k.b, k.c, k.v), k.row) << k.b << ":" << k.c << ":" << k.v;
  }
  DBBible::Info empty;
  // 0 comes back although there is no row 0, so a caller has to check for an empty text before
  // using it as an index.
  EXPECT_EQ(empty.GetNearestIndex(2, 50, 1), 0);
}

TEST(Navigation, ChapterWithoutVerseOneCountsOnlyWhereItShould) {
  DBBible::Info info;
  // Chapter 2 starts at verse 2. Counts of chapter numbers see three chapters, but counts of
  // openings look for verse 1 and find only 1:1 and 3:1, which is why chapter 3 below is the
  // second.
  SetupEnglish(info, {{1, 1, 1, "a"}, {1, 2, 2, "b"}, {1, 2, 3, "c"}, {1, 3, 1, "d"}}, kNames);
  EXPECT_EQ(info.GetChapterCountByBook(1), 3);
  EXPECT_EQ(info.GetVerseCountByBookWithChapter(1, 2), 2);
  EXPECT_EQ(info.GetChapterCount(), 2);
  EXPECT_EQ(info.GetJustChapterCount(1), 2);
  EXPECT_EQ(info.GetCurChapterCount(1, 2), 2);  // not found: every chapter start
  EXPECT_EQ(info.GetCurJustChapterCount(1, 3), 2);
  ExpectSameEverywhere(info);
}

TEST(Navigation, BlankChapterHasVersesAndNoWord) {
  DBBible::Info info;
  // Spaces and tabs count as blank, and a single word in one verse makes the whole chapter not
  // blank.
  SetupEnglish(info, {{1, 1, 1, ""}, {1, 2, 1, " \t"}, {1, 2, 2, ""}, {1, 3, 1, ""}, {1, 3, 2, "word"}, {1, 4, 1, "a"}},
               kNames);
  const struct {
    int c;
    bool blank;
  } cases[] = {{1, true}, {2, true}, {3, false}, {4, false}, {5, false}};  // 5: no verses at all
  for (const auto& k : cases) EXPECT_EQ(info.ChapterIsBlank(1, k.c), k.blank) << "chapter " << k.c;
}

TEST(Navigation, EmptyStore) {
  DBBible::Info info;
  SetupEnglish(info, {}, {}, {});
  EXPECT_EQ(info.GetIndex_ForJumpToIndex(1, 1, 1), 0);
  EXPECT_EQ(info.GetChapterCount(), 0);
  EXPECT_EQ(info.GetCurChapterCount(1, 1), 0);
  EXPECT_EQ(info.GetBookCount(1), 0);
  EXPECT_EQ(info.GetBookName(0), "");
  EXPECT_EQ(info.GetMenuName(0), "");
  ExpectSameEverywhere(info);
  DBBible::Info never;  // never set up at all
  EXPECT_EQ(never.GetCurBookCount(1, 1, 1), 0);
  ExpectSameEverywhere(never);
}

TEST(Navigation, OddShapesMatchTheSinglePass) {
  struct Case {
    const char* name;
    std::vector<Verse> verses;
    std::vector<Named> names;
    int setups = 1;
  } cases[] = {
      {"missing book", {{1, 1, 1, "a"}, {1, 1, 2, "b"}, {3, 1, 1, "c"}, {3, 2, 1, "d"}}, {{1, "One"}, {3, "Three"}}},
      {"doubled set-up", {{1, 1, 1, "a"}, {1, 1, 2, "b"}, {1, 2, 1, "c"}, {2, 1, 1, "d"}}, kNames, 2},
      {"unsorted with duplicates",
       {{2, 1, 1, "a"}, {1, 2, 1, "b"}, {1, 1, 2, "c"}, {2, 1, 1, "d"}, {1, 1, 1, "e"}, {1, 2, 5, "f"}, {0, 0, 1, "g"}},
       {{2, "Two"}, {1, "One"}, {2, "Second two"}}},
      {"negative and huge numbers",
       {{-3, -1, 1, "a"}, {INT_MAX, INT_MAX, INT_MAX, "b"}, {INT_MIN, 1, 1, "c"}},
       {{INT_MIN, "min"}, {0, "zero"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBBible::Info info;
    // The menu names are out of order and repeat 1 in every case, so GetMenuName is compared on
    // odd input too.
    for (int i = 0; i < c.setups; ++i) SetupEnglish(info, c.verses, c.names, {{2, "b"}, {1, "a"}, {1, "dup"}});
    ExpectSameEverywhere(info);
  }
}

class RealStore : public ::testing::TestWithParam<int> {};

TEST_P(RealStore, IndexMatchesTheSinglePass) {
  LECTIO_REQUIRE(std::filesystem::exists(kRealArchives / "data_bible_english.lar"), "the imported texts");
  DBBible::Info info;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, GetParam(), info, &error), error);
  ExpectSameOnLargeStore(info);
  // Agreement with the single pass cannot show a mistake both share; these fixed figures can. They
  // belong to the English text, 10, alone: verses, books, chapters, and the 176 verses of Psalm
  // 119.
  if (GetParam() == 10) {
    EXPECT_EQ(info.GetCount_ByBible(), 31102);
    EXPECT_EQ(info.GetCount_ByBookName(), 66);
    EXPECT_EQ(info.GetChapterCount(), 1189);
    EXPECT_EQ(info.GetVerseCountByBookWithChapter(19, 119), 176);
  }
}

TEST(RealStoreDoubled, IndexMatchesTheSinglePass) {
  LECTIO_REQUIRE(std::filesystem::exists(kRealArchives / "data_bible_english.lar"), "the imported texts");
  DBBible::Info info;
  std::string error;
  ASSERT_TRUE(LoadStore(kRealArchives, 10, info, &error)) << error;
  // Loading into the same Info again adds to it instead of replacing it: 62204 rows, with each
  // verse there twice. The index has to agree with the single pass on that as well.
  ASSERT_TRUE(LoadStore(kRealArchives, 10, info, &error)) << error;
  EXPECT_EQ(info.GetCount_ByBible(), 2 * 31102);
  ExpectSameOnLargeStore(info);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndRussian, RealStore, ::testing::Values(10, 30));

}  // namespace
}  // namespace lectio
