// The marks table: one record per mark beside the three stored lists, no limit on the number,
// the lists read into it and written from it.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"
#include "store/verse_marks.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

std::string Key(int b, int c, int v) { return std::to_string(b) + "|" + std::to_string(c) + "|" + std::to_string(v); }

// The n-th of many distinct places.
VersePlace PlaceOf(int n) { return {1 + n / 10000, 1 + (n / 100) % 100, 1 + n % 100}; }

Mark MarkAt(MarkKind kind, VersePlace first, VersePlace last) {
  Mark m;
  m.kind = kind;
  m.first = first;
  m.last = last;
  return m;
}

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Stored(const PreferenceStore& store, std::string_view key) {
  return StringArrayPrefs::GetStringArray(store, key);
}

class MarkStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::Use(PreferenceStore::InMemory()); }
  void TearDown() override { PlayerPrefs::Use(PreferenceStore::InMemory()); }
  std::filesystem::path File() const { return dir_.path() / "prefs.sqlite"; }
  storetest::ScratchDir dir_;
};

TEST_F(MarkStoreTest, AHundredThousandMarksOutliveARestartAndTheListsHoldTheNewest99) {
  constexpr int kCount = 100000;
  {
    PlayerPrefs::Use(PreferenceStore::Open(File()));
    std::vector<Mark> marks;
    for (int n = 0; n < kCount; ++n) {
      Mark m = MarkAt(kMarkKinds[n % 3], PlaceOf(n), PlaceOf(n));
      m.created = 1000 + n;  // oldest first
      marks.push_back(m);
    }
    const MarkStore::MergeCount count = MarkStore::Get().AddAll(std::move(marks));
    EXPECT_EQ(count.added, static_cast<size_t>(kCount));
    ASSERT_TRUE(PlayerPrefs::Save());
  }
  PlayerPrefs::Use(PreferenceStore::Open(File()));
  const std::vector<Mark> all = MarkStore::Get().List();
  ASSERT_EQ(all.size(), static_cast<size_t>(kCount));
  for (int n : {99, 999, kCount - 1}) {
    EXPECT_EQ(all[static_cast<size_t>(n)].first, PlaceOf(n)) << n;
    EXPECT_TRUE(MarkStore::Get().Covers(kMarkKinds[n % 3], PlaceOf(n))) << n;
  }
  // Each list holds its kind's newest 99, oldest first.
  const std::string_view keys[] = {kKeyForHightLight, kKeyForUnderLine, kKeyForBookMark};
  for (int k = 0; k < 3; ++k) {
    const std::vector<std::string> list = Stored(PlayerPrefs::Store(), keys[k]);
    ASSERT_EQ(list.size(), kMaxMarks) << keys[k];
    int newest = kCount - 1;
    while (newest % 3 != k) --newest;
    const VersePlace last = PlaceOf(newest), first = PlaceOf(newest - 3 * 98);
    EXPECT_EQ(list.back(), Key(last.book, last.chapter, last.verse)) << keys[k];
    EXPECT_EQ(list.front(), Key(first.book, first.chapter, first.verse)) << keys[k];
  }
  PlayerPrefs::Use(PreferenceStore::InMemory());
}

// At the first start every entry of the three lists becomes a mark, an entry listed twice once.
TEST_F(MarkStoreTest, TheStoredListsAreReadIntoTheTableOnce) {
  StringArrayPrefs::SetStringArray(kKeyForHightLight, {"1|1|1", "43|3|16", "1|1|1"});
  StringArrayPrefs::SetStringArray(kKeyForBookMark, {"19|23|1", "not a key"});
  EXPECT_EQ(MarkStore::Get().Count(MarkKind::Highlight), 2u);
  EXPECT_EQ(MarkStore::Get().Count(MarkKind::Bookmark), 1u);
  EXPECT_TRUE(MarkStore::Get().CoversKey(MarkKind::Highlight, "43|3|16"));
  const std::vector<Mark> high = MarkStore::Get().List(MarkKind::Highlight);
  EXPECT_EQ(high[0].first, (VersePlace{1, 1, 1}));
  EXPECT_EQ(high[0].colour, "yellow");
  // Reading again adds nothing.
  EXPECT_EQ(MarkStore::Get().Count(), 3u);
}

// An older build changes a list: what it added is added, what it removed is removed, and what
// fell off the front of a full list is kept.
TEST_F(MarkStoreTest, ChangesAnOlderBuildMadeToAListAreTaken) {
  std::vector<std::string> full;
  for (int v = 1; v <= 99; ++v) full.push_back(Key(1, 1, v));
  StringArrayPrefs::SetStringArray(kKeyForUnderLine, full);
  ASSERT_EQ(MarkStore::Get().Count(MarkKind::Underline), 99u);
  // Removed 1|1|50, then added three, which pushed the two oldest out.
  std::vector<std::string> next(full.begin() + 2, full.end());
  next.erase(std::find(next.begin(), next.end(), "1|1|50"));
  for (const char* added : {"2|1|1", "2|1|2", "2|1|3"}) next.push_back(added);
  ASSERT_EQ(next.size(), kMaxMarks);
  StringArrayPrefs::SetStringArray(kKeyForUnderLine, next);
  MarkStore& marks = MarkStore::Get();
  EXPECT_TRUE(marks.CoversKey(MarkKind::Underline, "1|1|1"));  // pushed out, not removed
  EXPECT_FALSE(marks.CoversKey(MarkKind::Underline, "1|1|50"));
  EXPECT_TRUE(marks.CoversKey(MarkKind::Underline, "2|1|2"));
  EXPECT_EQ(marks.Count(MarkKind::Underline), 101u);
}

// A list whose stored text lost its last character: every whole entry is read, the damaged text
// kept aside, the reader told once, and the next mark keeps them all.
TEST_F(MarkStoreTest, ADamagedListKeepsEveryReadableEntry) {
  PlayerPrefs::Use(PreferenceStore::Open(File()));
  std::vector<std::string> list;
  for (int v = 1; v <= 99; ++v) list.push_back(Key(2, 1, v));
  ASSERT_TRUE(StringArrayPrefs::SetStringArray(kKeyForHightLight, list));
  std::string raw = PlayerPrefs::GetString(kKeyForHightLight);
  raw.pop_back();
  PlayerPrefs::SetString(kKeyForHightLight, raw);

  MarkStore& marks = MarkStore::Get();
  EXPECT_EQ(marks.Count(MarkKind::Highlight), 98u);
  EXPECT_TRUE(marks.CoversKey(MarkKind::Highlight, "2|1|98"));
  const std::vector<std::string> notices = marks.TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("98 could be read"), std::string::npos) << notices[0];
  EXPECT_TRUE(marks.TakeNotices().empty());

  TextUI::AddHightLight("3|1|1");
  const std::vector<std::string> now = TextUI::GetHighLightList();
  ASSERT_EQ(now.size(), 99u);
  EXPECT_EQ(now.front(), "2|1|1");
  EXPECT_EQ(now.back(), "3|1|1");
  EXPECT_EQ(marks.Count(MarkKind::Highlight), 99u);
  ASSERT_TRUE(PlayerPrefs::Save());
  // The damaged text itself is kept, under a dated key beside the list.
  std::string aside;
  ASSERT_TRUE(PlayerPrefs::Store().ReadTables([&](sqlite3* db) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT text_value FROM prefs WHERE key LIKE 'KeyForHightLight.corrupt-%'", -1, &s, nullptr);
    if (sqlite3_step(s) == SQLITE_ROW) aside = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    return true;
  }));
  EXPECT_EQ(aside, raw);
  PlayerPrefs::Use(PreferenceStore::InMemory());
}

// A scribbled page of the marks table is found after the start: the settings show, nothing
// made since is written over the file, the reader hears of it once, and the next start sets
// the file aside whole.
TEST_F(MarkStoreTest, AScribbledMarksPageIsNeverWrittenOver) {
  {
    PlayerPrefs::Use(PreferenceStore::Open(File()));
    PlayerPrefs::SetInt("BookIndex", 12);
    std::vector<Mark> marks;
    for (int n = 0; n < 3000; ++n) marks.push_back(MarkAt(kMarkKinds[n % 3], PlaceOf(n), PlaceOf(n)));
    MarkStore::Get().AddAll(std::move(marks));
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::Use(PreferenceStore::InMemory());
  }
  int page = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT pageno FROM dbstat WHERE name = 'marks' AND pagetype = 'leaf' LIMIT 1 OFFSET 5",
                           -1, &s, nullptr),
        SQLITE_OK);
    if (sqlite3_step(s) == SQLITE_ROW) page = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  ASSERT_GT(page, 1);
  {
    std::fstream f(File(), std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(page - 1) * 4096);
    const std::string scribble(4096, '\x5a');
    f.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
  }
  const std::string original = FileBytes(File());

  PlayerPrefs::Use(PreferenceStore::Open(File()));
  EXPECT_EQ(PlayerPrefs::GetInt("BookIndex"), 12);
  MarkStore::Get().Preload();
  TextUI::AddHightLight("3|1|1");
  EXPECT_TRUE(MarkStore::Get().CoversKey(MarkKind::Highlight, "3|1|1"));
  EXPECT_FALSE(PlayerPrefs::Save());
  std::vector<std::string> notices = PlayerPrefs::Store().TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("damaged"), std::string::npos) << notices[0];
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(PlayerPrefs::Store().TakeNotices().empty());
  PlayerPrefs::Use(PreferenceStore::InMemory());
  EXPECT_TRUE(FileBytes(File()) == original) << "the damaged file was written";

  PlayerPrefs::Use(PreferenceStore::Open(File()));
  EXPECT_FALSE(PlayerPrefs::HasKey("BookIndex"));
  size_t aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
    if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) ++aside;
  EXPECT_EQ(aside, 1u);
}

// Two readers on one file, each started before the other marked Genesis 1:1: the verse is
// stored once, and one removal takes it away.
TEST_F(MarkStoreTest, TwoReadersMarkingOneVerseStoreItOnce) {
  auto a = PreferenceStore::Open(File());
  auto b = PreferenceStore::Open(File());
  MarkStore readerA(a.get()), readerB(b.get());
  EXPECT_EQ(readerA.Count(), 0u);
  EXPECT_EQ(readerB.Count(), 0u);
  const Mark genesis = MarkAt(MarkKind::Highlight, {1, 1, 1}, {1, 1, 1});
  ASSERT_TRUE(readerA.Add(genesis));
  ASSERT_TRUE(readerB.Add(genesis));
  ASSERT_TRUE(a->Flush(10));
  ASSERT_TRUE(b->Flush(10));
  {
    auto c = PreferenceStore::Open(File());
    MarkStore readerC(c.get());
    EXPECT_EQ(readerC.Count(MarkKind::Highlight), 1u);
    EXPECT_EQ(Stored(*c, kKeyForHightLight), std::vector<std::string>{"1|1|1"});
    EXPECT_EQ(readerC.RemoveAtKey(MarkKind::Highlight, "1|1|1"), 1u);
    ASSERT_TRUE(c->Save());
  }
  auto d = PreferenceStore::Open(File());
  MarkStore readerD(d.get());
  EXPECT_EQ(readerD.Count(), 0u);
  EXPECT_FALSE(readerD.CoversKey(MarkKind::Highlight, "1|1|1"));
  EXPECT_TRUE(Stored(*d, kKeyForHightLight).empty());
}

TEST_F(MarkStoreTest, ARangeCoversEveryVerseInItAcrossChapters) {
  MarkStore& marks = MarkStore::Get();
  ASSERT_TRUE(marks.Add(MarkAt(MarkKind::Note, {43, 3, 16}, {43, 4, 2})));
  ASSERT_TRUE(marks.Add(MarkAt(MarkKind::Note, {1, 1, 1}, {1, 1, 1})));
  const struct {
    VersePlace place;
    bool covered;
  } cases[] = {{{43, 3, 15}, false}, {{43, 3, 16}, true}, {{43, 3, 36}, true}, {{43, 4, 1}, true},
               {{43, 4, 2}, true},   {{43, 4, 3}, false}, {{1, 1, 1}, true},   {{1, 1, 2}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(marks.Covers(MarkKind::Note, c.place), c.covered) << c.place.chapter << ":" << c.place.verse;
  EXPECT_FALSE(marks.Covers(MarkKind::Highlight, {43, 3, 16}));
  // A range is no one-verse mark: the lists stay as they were.
  EXPECT_FALSE(PlayerPrefs::HasKey(kKeyForBookMark));
}

TEST_F(MarkStoreTest, WhatCannotBeStoredIsRefusedWithItsReason) {
  Mark note = MarkAt(MarkKind::Note, {1, 1, 1}, {1, 1, 1});
  note.note = std::string(kMaxNoteBytes, 'n');
  ASSERT_TRUE(MarkStore::Get().Add(note));
  struct Case {
    Mark mark;
    std::string reason;
  };
  Mark longNote = note;
  longNote.note += "n";
  Mark colour = MarkAt(MarkKind::Highlight, {1, 1, 2}, {1, 1, 2});
  colour.colour = "ultraviolet";
  const Case cases[] = {{longNote, "longer than 100 KB"},
                        {colour, "unknown colour"},
                        {MarkAt(MarkKind::Bookmark, {1, 2, 1}, {1, 1, 1}), "ends before it starts"},
                        {MarkAt(MarkKind::Bookmark, {0, 1, 1}, {1, 1, 1}), "not a verse"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(MarkStore::Get().Add(c.mark, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  EXPECT_EQ(MarkStore::Get().Count(), 1u);
}

}  // namespace
}  // namespace lectio
