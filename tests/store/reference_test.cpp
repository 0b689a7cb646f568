// Typed references on a made-up text: names from the store and from tables, the forms readers
// write, chapters alone, places the text does not have, and what is not a reference at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/verse_reference.hpp"
#include "store_fixtures.hpp"
#include "support/hang_guard.hpp"
#include "support/scoped_env.hpp"

namespace lectio {
namespace {

using namespace storetest;
using Outcome = VerseReference::Outcome;

TEST(ReferenceTable, ParsesNumberedLinesAndSkipsTheRest) {
  const auto names = ParseReferenceTable(
      "# a comment\n"
      "3: Alpha, Al ,  A l p\n"
      "not a line\n"
      "x: Bad\n"
      "0: Zero\n"
      "12:Twelve # and a note\n");
  EXPECT_EQ(names, (std::vector<std::pair<std::string, int>>{{"Alpha", 3}, {"Al", 3}, {"A l p", 3}, {"Twelve", 12}}));
}

class ReferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    std::vector<Verse> verses;
    for (int v = 1; v <= 5; ++v) verses.push_back({3, 2, v, "made-up " + std::to_string(v)});
    for (int c = 1; c <= 2; ++c) verses.push_back({12, c, 1, "more"});
    verses.push_back({14, 1, 1, "a book named like a word"});
    SetupEnglish(info, verses, {{3, "Third Book"}, {12, "Twelfth"}, {14, "Lamp"}, {20, "Twentieth"}});
    for (const auto& b : info.dataList().bookNameList) names.Add(b.book_name, b.book);
    for (const auto& [name, book] : ParseReferenceTable("3: 3rd, Th\n12: 첫째, Зах\n20: Twe\n")) names.Add(name, book);
  }
  DBBible::Info info;
  ReferenceNames names;
};

TEST_F(ReferenceTest, FormsReadersWrite) {
  const struct {
    const char* typed;
    Outcome outcome;
    int b, c, v;
  } cases[] = {
      {"Third Book 2:3", Outcome::Found, 3, 2, 3},
      {"third book 2:3", Outcome::Found, 3, 2, 3},
      {"THIRDBOOK2:3", Outcome::Found, 3, 2, 3},
      {"Th 2,3", Outcome::Found, 3, 2, 3},
      {"th2.3", Outcome::Found, 3, 2, 3},
      {"Th. 2, 3", Outcome::Found, 3, 2, 3},
      {"3rd 2 3", Outcome::Found, 3, 2, 3},
      {"  Th 2:3  ", Outcome::Found, 3, 2, 3},
      {"Thir 2:1", Outcome::Found, 3, 2, 1},      // the start of one book's name
      {"Third Book 2", Outcome::Found, 3, 2, 0},  // a chapter alone
      {"첫째 2장 1절", Outcome::Found, 12, 2, 1},
      {"첫째2", Outcome::Found, 12, 2, 0},
      {"зах 1:1", Outcome::Found, 12, 1, 1},  // Cyrillic folds too
      {"Th 2:9", Outcome::NoSuchVerse, 3, 2, 9},
      {"Th 7", Outcome::NoSuchChapter, 3, 7, 0},
      {"Th 7:1", Outcome::NoSuchChapter, 3, 7, 1},
      {"Twe 1:1", Outcome::NoSuchBook, 20, 1, 1},  // named, but not in the text
      {"Tw 1", Outcome::NotAReference, 0, 0, 0},   // begins two books' names
      {"Lamp", Outcome::NotAReference, 0, 0, 0},   // a word alone is searched for
      {"lamp oil", Outcome::NotAReference, 0, 0, 0},
      {"Nowhere 2:3", Outcome::NotAReference, 0, 0, 0},
      {"3 16", Outcome::NotAReference, 0, 0, 0},
      {"Th 2:3:4", Outcome::NotAReference, 0, 0, 0},
      {"Th 0", Outcome::NotAReference, 0, 0, 0},
      {"Th 99999", Outcome::NotAReference, 0, 0, 0},
      {"", Outcome::NotAReference, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const VerseReference ref = ResolveReference(c.typed, info, names);
    EXPECT_EQ(ref.outcome, c.outcome) << c.typed;
    if (ref.isReference()) {
      EXPECT_EQ((std::vector<int>{ref.book, ref.chapter, ref.verse}), (std::vector<int>{c.b, c.c, c.v})) << c.typed;
    }
  }
  VerseReference r = ResolveReference("th 2:3", info, names);
  EXPECT_EQ(ReferenceCaption(r, info), "Third Book 2:3");
  r = ResolveReference("th 2", info, names);
  EXPECT_EQ(ReferenceCaption(r, info), "Third Book 2");
}

// Tables are read from the data folders' references/; the first folder's names come first,
// and the store's own names before every table.
TEST_F(ReferenceTest, TablesComeFromTheDataFolder) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "references");
  std::ofstream(dir.path() / "references" / "English.txt") << "3: Zed\n14: Third Book\n";
  std::ofstream(dir.path() / "references" / "Korean.txt") << "12: 열둘\n";
  lectio::testing::ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  const ReferenceNames& n = ReferenceNamesFor(language::English, info);
  EXPECT_EQ(n.Find("zed"), 3);
  EXPECT_EQ(n.Find("Third Book"), 3) << "the store's name wins";
  EXPECT_EQ(n.Find("열둘"), 12) << "other languages' tables are asked too";
}

// A FIFO in a table's place is passed over without waiting, and a file far larger than any
// table (sparse: no disk used) is refused before it is read; the other tables still count.
TEST_F(ReferenceTest, AFifoOrAHugeTableIsRefusedAndTheOthersAreRead) {
  const lectio::testing::HangGuard guard(20);
  ScratchDir dir;
  const std::filesystem::path refs = dir.path() / "references";
  std::filesystem::create_directories(refs);
  ASSERT_EQ(::mkfifo((refs / "English.txt").c_str(), 0600), 0);
  std::ofstream(refs / "German.txt") << "12: Zwölf\n";
  std::ofstream(refs / "French.txt") << "3: Trois\n";
  std::filesystem::resize_file(refs / "French.txt", 512ull << 20);
  lectio::testing::ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  engine::LogCapture log;
  const ReferenceNames& n = ReferenceNamesFor(language::English, info);
  EXPECT_EQ(n.Find("Zwölf"), 12);
  EXPECT_EQ(n.Find("Trois"), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "English.txt: not a regular file"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "French.txt: 536870912 bytes, more than a table"));
}

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

// Passages: ranges within and across chapters, chapter ranges, lists, one-chapter books, each
// with the places it names and the verses it gives.
class PassageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    std::vector<Verse> verses;
    auto chapter = [&](int b, int c, int from, int to) {
      for (int v = from; v <= to; ++v) verses.push_back({b, c, v, "v"});
    };
    for (int c = 1; c <= 3; ++c) chapter(19, c, 1, 3);
    for (int c = 5; c <= 7; ++c) chapter(40, c, 1, 2);
    chapter(43, 3, 1, 5);
    chapter(43, 4, 1, 3);
    chapter(45, 8, 1, 28);
    chapter(45, 9, 1, 3);
    chapter(65, 1, 1, 5);
    chapter(66, 2, 1, 3);  // one chapter, but not chapter 1: its numbers stay chapters
    SetupEnglish(info, verses,
                 {{19, "Psalms"}, {40, "Matthew"}, {43, "John"}, {45, "Romans"}, {65, "Jude"}, {66, "Late"}});
    for (const auto& b : info.dataList().bookNameList) names.Add(b.book_name, b.book);
    for (const auto& [name, book] :
         ParseReferenceTable("19: Ps, 시\n40: Matt, Mt\n43: Jn, Joh, 요\n45: Rom, Röm\n65: Jud\n"))
      names.Add(name, book);
  }
  DBBible::Info info;
  ReferenceNames names;
};

TEST_F(PassageTest, RangesListsChaptersAndOneChapterBooks) {
  using L = std::vector<std::string>;
  const struct {
    const char* typed;
    L lines;        // as lectio-cli prints them
    size_t verses;  // the verses they give
  } cases[] = {
      {"Jn 3:2-4", {"43 3 2-43 3 4"}, 3},
      {"John 3:2–4", {"43 3 2-43 3 4"}, 3},  // an en dash
      {"요 3:2~4", {"43 3 2-43 3 4"}, 3},
      {"Joh 3,2-4", {"43 3 2-43 3 4"}, 3},  // German and French
      {"Joh 3,2.4", {"43 3 2", "43 3 4"}, 2},
      {"John 3:2, 4", {"43 3 2", "43 3 4"}, 2},
      {"John 3:2, 4-5", {"43 3 2", "43 3 4-43 3 5"}, 3},
      {"John 3:5-4:2", {"43 3 5-43 4 2"}, 3},  // across chapters
      {"Röm 8,28-9,2", {"45 8 28-45 9 2"}, 3},
      {"Matt 5-7", {"40 5-40 7"}, 6},  // chapters
      {"Matt 5-6:1", {"40 5 1-40 6 1"}, 3},
      {"Matt 5; 7", {"40 5", "40 7"}, 4},
      {"Ps 2; John 3:1", {"19 2", "43 3 1"}, 4},
      {"Ps 2; 3", {"19 2", "19 3"}, 6},  // the same book after ";"
      {"John 3:1; 4:2", {"43 3 1", "43 4 2"}, 2},
      {"John 3:1;", {"43 3 1"}, 1},
      {"Jude 3", {"65 1 3"}, 1},  // a book of one chapter
      {"Jude 2-4", {"65 1 2-65 1 4"}, 3},
      {"Jude 1:3", {"65 1 3"}, 1},
      {"Late 2", {"66 2"}, 3},
      {"John 3:", {"43 3"}, 5},  // still being typed
      {"John 3:2-", {"43 3 2"}, 1},
  };
  for (const auto& c : cases) {
    const VerseReference ref = ResolveReference(c.typed, info, names);
    ASSERT_TRUE(ref.found()) << c.typed;
    L lines;
    size_t verses = 0;
    for (const VersePassage& p : ref.passages) {
      lines.push_back(PassageLine(p));
      verses += PassageRows(p, info).size();
    }
    EXPECT_EQ(lines, c.lines) << c.typed;
    EXPECT_EQ(verses, c.verses) << c.typed;
  }
  // The rows are the passage's verses in reading order.
  const VerseReference cross = ResolveReference("John 3:5-4:2", info, names);
  std::vector<std::string> keys;
  for (const int row : PassageRows(cross.passages.at(0), info))
    keys.push_back(DBBible::VerseKey(info.dataList().bibleList[row]));
  EXPECT_EQ(keys, (std::vector<std::string>{"43|3|5", "43|4|1", "43|4|2"}));
  EXPECT_EQ(ReferenceCaption(cross, info), "John 3:5-4:2");
  EXPECT_EQ(ReferenceCaption(ResolveReference("Jn 3:1, 3; 4:2; Ps 2-3", info, names), info),
            "John 3:1; 3:3; 4:2; Psalms 2-3");
}

TEST_F(PassageTest, PlacesTheTextLacksAndWhatIsNoPassage) {
  const struct {
    const char* typed;
    Outcome outcome;
    int b, c, v;  // the place that is missing
  } cases[] = {
      {"John 3:4-9", Outcome::NoSuchVerse, 43, 3, 9},    {"John 3:1-5:1", Outcome::NoSuchChapter, 43, 5, 1},
      {"Matt 5-8", Outcome::NoSuchChapter, 40, 8, 0},    {"Ps 2; John 9:1", Outcome::NoSuchChapter, 43, 9, 1},
      {"Jude 9", Outcome::NoSuchVerse, 65, 1, 9},        {"John 3:4-2", Outcome::NotAReference, 0, 0, 0},  // backwards
      {"Matt 7-5", Outcome::NotAReference, 0, 0, 0},     {"John 3:1; Nowhere 2", Outcome::NotAReference, 0, 0, 0},
      {"; John 3:1", Outcome::NotAReference, 0, 0, 0},   {"John 3:1,, 2", Outcome::NotAReference, 0, 0, 0},
      {"John 3:1-2-3", Outcome::NotAReference, 0, 0, 0}, {"John -3", Outcome::NotAReference, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const VerseReference ref = ResolveReference(c.typed, info, names);
    EXPECT_EQ(ref.outcome, c.outcome) << c.typed;
    if (ref.isReference()) {
      EXPECT_EQ((std::vector<int>{ref.book, ref.chapter, ref.verse}), (std::vector<int>{c.b, c.c, c.v})) << c.typed;
    }
  }
}

// Italian readers' names and abbreviations, from the table the reader ships.
TEST_F(PassageTest, ItalianNamesAsItalianBiblesWriteThem) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "references");
  std::filesystem::copy_file(std::filesystem::path(LECTIO_SOURCE_DIR) / "data" / "references" / "Italian.txt",
                             dir.path() / "references" / "Italian.txt");
  lectio::testing::ScopedEnv env("LECTIO_ASSETS", dir.path().string());
  const ReferenceNames& italian = ReferenceNamesFor(language::Italian, info);
  const struct {
    const char* typed;
    const char* line;
  } cases[] = {
      {"Gv 3,2", "43 3 2"},  {"Giovanni 3:2", "43 3 2"}, {"Gv 3,2-4", "43 3 2-43 3 4"},     {"Mt 5-7", "40 5-40 7"},
      {"Sal 2", "19 2"},     {"Salmi 2", "19 2"},        {"Rm 8,28-9,2", "45 8 28-45 9 2"}, {"Gd 3", "65 1 3"},
      {"Giuda 3", "65 1 3"},
  };
  for (const auto& c : cases) {
    const VerseReference ref = ResolveReference(c.typed, info, italian);
    ASSERT_TRUE(ref.found()) << c.typed;
    EXPECT_EQ(PassageLine(ref.passages.at(0)), c.line) << c.typed;
  }
  // Accents as Italian Bibles write them, and without.
  EXPECT_EQ(italian.Find("Giosuè"), 6);
  EXPECT_EQ(italian.Find("Giosue"), 6);
  EXPECT_EQ(italian.Find("Qoelet"), 21);
  EXPECT_EQ(italian.Find("Gn"), 32) << "Giona, as the CEI abbreviates it";
}

}  // namespace
}  // namespace lectio
