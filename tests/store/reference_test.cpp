// Typed references on a made-up text: names from the store and from tables, the forms readers
// write, chapters alone, places the text does not have, and what is not a reference at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/verse_reference.hpp"
#include "store_fixtures.hpp"
#include "platform/engine/log.hpp"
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
      {"Thir 2:1", Outcome::Found, 3, 2, 1},          // the start of one book's name
      {"Third Book 2", Outcome::Found, 3, 2, 0},      // a chapter alone
      {"첫째 2장 1절", Outcome::Found, 12, 2, 1},
      {"첫째2", Outcome::Found, 12, 2, 0},
      {"зах 1:1", Outcome::Found, 12, 1, 1},          // Cyrillic folds too
      {"Th 2:9", Outcome::NoSuchVerse, 3, 2, 9},
      {"Th 7", Outcome::NoSuchChapter, 3, 7, 0},
      {"Th 7:1", Outcome::NoSuchChapter, 3, 7, 1},
      {"Twe 1:1", Outcome::NoSuchBook, 20, 1, 1},     // named, but not in the text
      {"Tw 1", Outcome::NotAReference, 0, 0, 0},      // begins two books' names
      {"Lamp", Outcome::NotAReference, 0, 0, 0},      // a word alone is searched for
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
