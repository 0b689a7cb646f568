// Records decoded from their tables and the store set-up.
#include <gtest/gtest.h>

#include "store/db_bible.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using namespace storetest;

// Checks the two stages of filling a store: decoding record tables into typed data sets, and
// copying those sets into a DBBible::Info. The StoreSetup cases build tables with the fixtures,
// hand the decoded sets to a setup call and read back lists or counts. The DataSetDecoding cases
// call DecodeDataSet and DecodeAnyDataSet directly, because the Decode fixture throws on failure
// and would hide the null result and the error text they look at.
TEST(StoreSetup, CopiesEveryListInOrder) {
  DBBible::Info info;
  SetupEnglish(info, {{1, 1, 1, "a"}, {1, 1, 2, "b"}, {2, 1, 1, "c"}}, {{2, "Two"}, {1, "One"}}, {{1, "Verse"}});
  const auto& d = info.dataList();
  ASSERT_EQ(d.bibleList.size(), 3u);
  ASSERT_EQ(d.bookNameList.size(), 2u);
  ASSERT_EQ(d.menuList.size(), 1u);
  EXPECT_EQ(d.bibleList[1].text, "b");
  EXPECT_EQ(d.bibleList[2].book, 2);
  EXPECT_EQ(d.bookNameList[0].book, 2);
  EXPECT_EQ(d.bookNameList[0].book_name, "Two");
  EXPECT_EQ(d.menuList[0].menu_name, "Verse");
}

TEST(StoreSetup, TextFirstLayoutsAndExtraColumnsReadLikeEnglish) {
  // Russian and Spanish declare text before verse; Russian and Korean names carry extra columns.
  DBBible::Info ru, ko;
  ru.Setup_Russian(Decode<Data_Bible_Menus_English>(MenuTable("English", {{1, "m"}})),
                   Decode<Data_Bible_Russian>(VerseTable("Russian", {{43, 3, 16, "т"}})),
                   Decode<Data_Bible_BookName_Russian>(BookNameTable("Russian", {{43, "Иоанна"}})));
  ko.Setup_Korean(Decode<Data_Bible_Menus_Korean>(MenuTable("Korean", {{1, "절"}})),
                  Decode<Data_Bible_Korean>(VerseTable("Korean", {{43, 3, 16, "k"}})),
                  Decode<Data_Bible_BookName_Korean>(BookNameTable("Korean", {{43, "요한복음"}})));
  const DBBible::Bible& r = ru.dataList().bibleList.at(0);
  EXPECT_EQ(r.book, 43);
  EXPECT_EQ(r.chapter, 3);
  EXPECT_EQ(r.verse, 16);
  EXPECT_EQ(r.text, "т");
  // The argument is one less than the book number: 42 finds the row whose book is 43. It is not a
  // position in the list, which has a single row here.
  EXPECT_EQ(ru.GetBookName(42), "Иоанна");
  // The fixture puts "idx43" in the column ahead of the name, so taking the first string column
  // would return that instead.
  EXPECT_EQ(ko.GetBookName(42), "요한복음");  // book_name, not book_index
  EXPECT_EQ(ko.GetMenuName(0), "절");
}

TEST(StoreSetup, SecondSetupAppendsAgain) {
  DBBible::Info info;
  SetupEnglish(info, {{1, 1, 1, "a"}}, {{1, "One"}});
  // Setup neither clears the lists nor drops duplicates, so each goes from one row to two. The
  // menu row comes from the fixture's default argument.
  SetupEnglish(info, {{1, 1, 1, "a"}}, {{1, "One"}});
  EXPECT_EQ(info.GetCount_ByBible(), 2);
  EXPECT_EQ(info.GetCount_ByBookName(), 2);
  EXPECT_EQ(info.GetCount_ByMenu(), 2);
}

TEST(StoreSetup, MissingSetStopsThereKeepingWhatCameBefore) {
  DBBible::Info info;
  // Menus are copied first, then verses, then names. The null verse set ends the call, so the
  // names are not reached although their set is valid, and a false return can leave a partly
  // filled store.
  EXPECT_FALSE(info.Setup_English(Decode<Data_Bible_Menus_English>(MenuTable("English", {{1, "m"}})), nullptr,
                                  Decode<Data_Bible_BookName_English>(BookNameTable("English", {{1, "One"}}))));
  EXPECT_EQ(info.GetCount_ByMenu(), 1);
  EXPECT_EQ(info.GetCount_ByBible(), 0);
  EXPECT_EQ(info.GetCount_ByBookName(), 0);
}

TEST(StoreSetup, EmptySetsGiveEmptyLists) {
  DBBible::Info info;
  // A set without rows is still a set: unlike a null one, it lets the call succeed.
  EXPECT_TRUE(info.Setup_English(Decode<Data_Bible_Menus_English>(MenuTable("English", {})),
                                 Decode<Data_Bible_English>(VerseTable("English", {})),
                                 Decode<Data_Bible_BookName_English>(BookNameTable("English", {}))));
  EXPECT_EQ(info.GetCount_ByBible(), 0);
}

TEST(StoreSetup, TextsOutliveTheDataSetsHandedIn) {
  DBBible::Info info;
  {
    SetupEnglish(info, {{1, 1, 1, std::string(200, 'x')}}, {{1, "One"}});
  }  // the sets and their tables are no longer referenced by the caller
  EXPECT_EQ(info.dataList().bibleList[0].text, std::string(200, 'x'));
}

// A verse no text could have is cut at a character boundary (here inside a 3-byte character);
// its neighbours are left whole.
TEST(StoreSetup, VerseLongerThanAnyTextIsCut) {
  DBBible::Info info;
  // The limit leaves room for one byte of the three-byte character, so the whole character is
  // dropped and the kept text ends one byte short of the limit.
  std::string huge = std::string(DBBible::kMaxVerseBytes - 1, 'a') + "\xea\xb0\x80" + std::string(20u << 20, 'b');
  SetupEnglish(info, {{1, 1, 1, "short"}, {1, 1, 2, huge}, {1, 1, 3, "after"}}, {{1, "One"}}, {{1, "m"}});
  ASSERT_EQ(info.GetCount_ByBible(), 3);
  EXPECT_EQ(info.dataList().bibleList[0].text, "short");
  EXPECT_EQ(info.dataList().bibleList[1].text, std::string(DBBible::kMaxVerseBytes - 1, 'a'));
  EXPECT_EQ(info.dataList().bibleList[2].text, "after");
  EXPECT_FALSE(info.GetChpaterContent(1, 1).empty());
}

TEST(DataSetDecoding, RefusesTablesOfAnotherShape) {
  std::string error;
  auto wrongClass = std::make_shared<const archives::RecordTable>(MenuTable("English", {{1, "m"}}));
  EXPECT_EQ(DecodeDataSet<Data_Bible_English>(wrongClass, &error), nullptr);
  EXPECT_NE(error.find("Data_Bible_Menus_English"), std::string::npos);

  // The class name matches this time, so the refusal comes from the missing field, which the
  // message has to name.
  archives::RecordTable noVerse(
      "Data_Bible_English", {{"book", FieldType::Int32}, {"chapter", FieldType::Int32}, {"text", FieldType::String}});
  EXPECT_EQ(DecodeDataSet<Data_Bible_English>(std::make_shared<const archives::RecordTable>(noVerse), &error), nullptr);
  EXPECT_NE(error.find("verse"), std::string::npos);

  archives::RecordTable unknown("Data_Bible_Klingon", {{"book", FieldType::Int32}});
  EXPECT_EQ(DecodeAnyDataSet(std::make_shared<const archives::RecordTable>(unknown), &error), nullptr);
  auto any =
      DecodeAnyDataSet(std::make_shared<const archives::RecordTable>(VerseTable("Spanish", {{1, 1, 1, "s"}})), &error);
  // Asserted because the next line dereferences the pointer.
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->className(), "Data_Bible_Spanish");
  EXPECT_NE(std::dynamic_pointer_cast<Data_Bible_Spanish>(any), nullptr);
}

// A data set beyond the size budget (rows or text bytes) is refused with one line, before its
// records are sized.
TEST(DataSetDecoding, RefusesSetsBeyondTheBudget) {
  std::string error;
  archives::RecordTable many("Data_Bible_Menus_English",
                             {{"index", FieldType::Int32}, {"menu_name", FieldType::String}});
  // The <= adds one row more than the limit. The names are empty, so the text budget cannot be
  // what refuses the table.
  for (size_t i = 0; i <= kMaxDataSetRows; ++i) many.AddRow({static_cast<int32_t>(i), std::string()});
  EXPECT_EQ(DecodeDataSet<Data_Bible_Menus_English>(std::make_shared<const archives::RecordTable>(many), &error),
            nullptr);
  EXPECT_NE(error.find("more than a data set may hold"), std::string::npos) << error;

  // Neither verse is over the budget alone, only their sum: with a budget of 100 bytes each would
  // have 51, together 102.
  const std::string half(kMaxDataSetTextBytes / 2 + 1, 'x');
  auto big = std::make_shared<const archives::RecordTable>(VerseTable("English", {{1, 1, 1, half}, {1, 1, 2, half}}));
  // Cleared so that the message checked below cannot be left over from the row case.
  error.clear();
  EXPECT_EQ(DecodeDataSet<Data_Bible_English>(big, &error), nullptr);
  EXPECT_NE(error.find("bytes of text"), std::string::npos) << error;
}

}  // namespace
}  // namespace lectio
