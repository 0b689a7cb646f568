// The marks list: its filters and orders over the marks table, and its rows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/mark_store.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

// created and changed get the same number, so one argument settles the mark's place in the Added
// and Newest orders. An id of {} leaves the id empty, as in the hundred-thousand-mark test.
Mark Made(std::string id, MarkKind kind, VersePlace first, VersePlace last, int64_t created, std::string colour = {},
          std::string note = {}) {
  Mark m;
  m.id = std::move(id);
  m.kind = kind;
  m.first = first;
  m.last = last;
  m.created = m.changed = created;
  m.colour = std::move(colour);
  m.note = std::move(note);
  return m;
}

// Keeps the order of the input, so comparing the result with a literal list checks in one step
// which marks came back and how they were sorted.
std::vector<std::string> Ids(const std::vector<Mark>& marks) {
  std::vector<std::string> out;
  for (const Mark& m : marks) out.push_back(m.id);
  return out;
}

class MarksListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests compare totals and whole id lists, so a mark left over from another test would
    // break them.
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    storetest::SetupEnglish(info,
                            {{1, 1, 1, "In the beginning God created the heaven and the earth."},
                             {43, 3, 16,
                              "For God so loved the world, that he gave his only begotten Son, that whosoever "
                              "believeth in him should not perish"},
                             {43, 3, 17, "For God sent not his Son into the world to condemn the world."},
                             {43, 3, 18, "He that believeth on him is not condemned."},
                             {43, 4, 1, "When therefore the Lord knew."}},
                            {{1, "Genesis"}, {43, "John"}});
  }
  void TearDown() override { PlayerPrefs::Use(prefs::PreferenceStore::InMemory()); }
  DBBible::Info info;
};

TEST_F(MarksListTest, FiltersAndOrdersPickAndSortTheMarks) {
  MarkStore& store = MarkStore::Get();
  // Made in this order; places deliberately not in that order.
  ASSERT_TRUE(store.Add(Made("a", MarkKind::Highlight, {43, 3, 16}, {43, 3, 18}, 100, "yellow")));
  ASSERT_TRUE(store.Add(Made("b", MarkKind::Bookmark, {43, 4, 1}, {43, 4, 1}, 200)));
  // c and d share one place, and f below starts at the same verse as a, so the Place order also
  // has ties to settle.
  ASSERT_TRUE(store.Add(Made("c", MarkKind::Highlight, {1, 1, 1}, {1, 1, 1}, 300, "green")));
  ASSERT_TRUE(store.Add(Made("d", MarkKind::Bookmark, {1, 1, 1}, {1, 1, 1}, 400)));
  ASSERT_TRUE(store.Add(Made("e", MarkKind::Note, {43, 3, 17}, {43, 3, 17}, 500, {}, "note")));
  ASSERT_TRUE(store.Add(Made("f", MarkKind::Underline, {43, 3, 16}, {43, 3, 16}, 600)));

  // The colour as a plain pointer: GCC 12 at -O3 warns falsely on a table of aggregates holding strings.
  const struct {
    // No kind and an empty colour each switch their filter off: the first row has both and expects
    // all six marks, coloured or not. When both are set a mark must pass both, so Bookmark with
    // green finds nothing although c is green.
    std::optional<MarkKind> kind;
    const char* colour;
    MarkOrder order;
    std::vector<std::string> ids;
  } cases[] = {
      {std::nullopt, "", MarkOrder::Added, {"a", "b", "c", "d", "e", "f"}},
      {std::nullopt, "", MarkOrder::Newest, {"f", "e", "d", "c", "b", "a"}},
      // By place; one place's marks by kind.
      {std::nullopt, "", MarkOrder::Place, {"c", "d", "f", "a", "e", "b"}},
      {MarkKind::Bookmark, "", MarkOrder::Added, {"b", "d"}},
      {MarkKind::Bookmark, "", MarkOrder::Place, {"d", "b"}},
      {MarkKind::Highlight, "", MarkOrder::Newest, {"c", "a"}},
      {MarkKind::Note, "", MarkOrder::Place, {"e"}},
      {MarkKind::Underline, "", MarkOrder::Place, {"f"}},
      {std::nullopt, "yellow", MarkOrder::Place, {"a"}},
      {MarkKind::Highlight, "green", MarkOrder::Added, {"c"}},
      {MarkKind::Bookmark, "green", MarkOrder::Added, {}},
      {std::nullopt, "no such colour", MarkOrder::Added, {}},
  };
  for (const auto& c : cases) {
    const MarkStore::QueryPage page = store.Query({c.kind, c.colour, c.order}, 0, 30);
    EXPECT_EQ(Ids(page.marks), c.ids) << static_cast<int>(c.order) << " " << c.colour;
    EXPECT_EQ(page.total, c.ids.size());
  }
  // A page further on; the total is every match.
  const MarkStore::QueryPage second = store.Query({std::nullopt, "", MarkOrder::Place}, 2, 3);
  // The full Place order is c, d, f, a, e, b; skipping 2 and taking 3 leaves f, a, e.
  EXPECT_EQ(Ids(second.marks), (std::vector<std::string>{"f", "a", "e"}));
  EXPECT_EQ(second.total, 6u);
  // A change shows in the next query.
  ASSERT_TRUE(store.Remove("d"));
  ASSERT_TRUE(store.Add(Made("g", MarkKind::Bookmark, {43, 3, 18}, {43, 3, 18}, 700)));
  EXPECT_EQ(Ids(store.Query({MarkKind::Bookmark, "", MarkOrder::Place}, 0, 30).marks),
            (std::vector<std::string>{"g", "b"}));
  // Added or given another colour after a query: the next one shows it in its place.
  ASSERT_TRUE(store.Add(Made("h", MarkKind::Highlight, {43, 3, 17}, {43, 3, 17}, 800, "blue")));
  // A copy, so changing its colour does nothing to the store until Add. Add with an id the store
  // already has replaces that mark: a is listed once below, and its yellow entry is gone.
  Mark green = *store.Find("a");
  green.colour = "green";
  ASSERT_TRUE(store.Add(green));
  EXPECT_EQ(Ids(store.Query({std::nullopt, "", MarkOrder::Place}, 0, 30).marks),
            (std::vector<std::string>{"c", "f", "a", "h", "e", "g", "b"}));
  EXPECT_EQ(Ids(store.Query({MarkKind::Highlight, "green", MarkOrder::Place}, 0, 30).marks),
            (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(store.Query({std::nullopt, "yellow", MarkOrder::Place}, 0, 30).total, 0u);
  // The highlights by creation are a (100), c (300), h (800); skipping one leaves c and h. Giving
  // a another colour kept its created time, so it is still the one skipped.
  EXPECT_EQ(Ids(store.Page(MarkKind::Highlight, 1, 5)), (std::vector<std::string>{"c", "h"}));
}

TEST_F(MarksListTest, ARowNamesTheRangeTheFirstWordsTheKindAndTheNotesFirstLine) {
  const struct {
    VersePlace first, last;
    std::string name;
  } ranges[] = {
      {{43, 3, 16}, {43, 3, 16}, "John 3:16"},
      {{43, 3, 16}, {43, 3, 18}, "John 3:16-18"},
      {{43, 3, 18}, {43, 4, 1}, "John 3:18-4:1"},
      {{1, 1, 1}, {43, 3, 16}, "Genesis 1:1–John 3:16"},
  };
  // The second end leaves out what it shares with the first: within a chapter only the verse is
  // added, within a book the chapter and verse, and across books both names appear in full. Equal
  // ends give a single reference.
  for (const auto& r : ranges) EXPECT_EQ(info.RangeName(r.first, r.last), r.name);

  const Mark highlight =
      Made("h", MarkKind::Highlight, {43, 3, 16}, {43, 3, 18}, 1, "yellow", "Love [b]first[/b]\nsecond line");
  const std::string row = info.MarkListRow(highlight);
  // The link opens the range's first verse; a long verse is cut at a word; the note's tags are
  // text, and only its first line shows.
  EXPECT_TRUE(
      row.starts_with("[url=43|3|16][99ff00][John 3:16-18][-] For God so loved the world, that he gave his only"))
      << row;
  EXPECT_NE(row.find("…[/url] · Highlight: yellow"), std::string::npos) << row;
  // A zero-width space after each opening bracket breaks up the tag, so [b] in a note is shown as
  // typed instead of turning text bold.
  EXPECT_NE(row.find("\n    ✎ Love [\u200Bb]first[\u200B/b]"), std::string::npos) << row;
  EXPECT_EQ(row.find("second line"), std::string::npos);
  EXPECT_EQ(info.MarkListRow(Made("n", MarkKind::Note, {1, 1, 1}, {1, 1, 1}, 1)),
            "[url=1|1|1][99ff00][Genesis 1:1][-] In the beginning God created the heaven and the earth.[/url] · Note");

  // The bookmarks in the order added keep the bookmark page's verse rows, with a note below.
  MarkStore& store = MarkStore::Get();
  ASSERT_TRUE(store.Add(Made("b1", MarkKind::Bookmark, {43, 3, 17}, {43, 3, 17}, 10, {}, "why")));
  ASSERT_TRUE(store.Add(Made("b2", MarkKind::Bookmark, {1, 1, 1}, {1, 1, 1}, 20)));
  size_t total = 0;
  // b1 was added first and so leads, although Genesis comes earlier in the text. Only b1 has a
  // note, so only its row is followed by a note line.
  const std::string page = info.GetStringByMarks({MarkKind::Bookmark, "", MarkOrder::Added}, 0, 30, &total);
  EXPECT_EQ(page, info.GetText2(info.GetIndex_ForJumpToIndex(43, 3, 17)) + "\n    ✎ why\n" +
                      info.GetText2(info.GetIndex_ForJumpToIndex(1, 1, 1)) + "\n");
  EXPECT_EQ(total, 2u);
}

TEST_F(MarksListTest, AHundredThousandMarksGiveAPageAndTheirCount) {
  std::vector<Mark> marks;
  constexpr int kCount = 100000;
  for (int n = 0; n < kCount; ++n) {
    // Counts like an odometer: 66 books, then 50 chapters, then a new verse every 3300 marks, so
    // no two marks share a place. n = 66 gives book 1, chapter 2, verse 1; the last, 99999, has
    // verse 31.
    const VersePlace at{1 + n % 66, 1 + (n / 66) % 50, 1 + n / 3300};
    // Every fifth mark is an uncoloured note, the rest are blue highlights: 20000 and 80000.
    marks.push_back(Made({}, n % 5 == 0 ? MarkKind::Note : MarkKind::Highlight, at, at, 1000 + n, n % 5 ? "blue" : ""));
  }
  // All ids are empty, yet the count added must be the full number: marks without an id must not
  // replace one another as marks with equal ids do.
  ASSERT_EQ(MarkStore::Get().AddAll(std::move(marks)).added, static_cast<size_t>(kCount));
  const MarkStore::QueryPage notes = MarkStore::Get().Query({MarkKind::Note, "", MarkOrder::Place}, 30, 30);
  EXPECT_EQ(notes.total, static_cast<size_t>(kCount / 5));
  ASSERT_EQ(notes.marks.size(), 30u);
  for (size_t i = 1; i < notes.marks.size(); ++i) EXPECT_LE(notes.marks[i - 1].first, notes.marks[i].first);
  const MarkStore::QueryPage newest = MarkStore::Get().Query({std::nullopt, "blue", MarkOrder::Newest}, 0, 30);
  EXPECT_EQ(newest.total, static_cast<size_t>(kCount - kCount / 5));
  // The last mark, n = 99999, is blue because 99999 % 5 is 4, so it is the newest match, created
  // at 100999.
  EXPECT_EQ(newest.marks.front().created, 1000 + kCount - 1);
}

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

TEST(MarksPreload, TheTableReadBesideIsTakenOnceWithWhatWasMadeMeanwhile) {
  storetest::ScratchDir dir;
  const std::filesystem::path file = dir.path() / "prefs.sqlite";
  {
    auto store = prefs::PreferenceStore::Open(file);
    // MarkStore gets a bare pointer, so the store must outlive it; being declared first, it is
    // destroyed last. The block closes both before the file is opened again.
    MarkStore marks(store.get());
    for (int v = 1; v <= 3; ++v)
      ASSERT_TRUE(marks.Add(Made("m" + std::to_string(v), MarkKind::Bookmark, {1, 1, v}, {1, 1, v}, v)));
    ASSERT_TRUE(store->Save());
  }
  auto store = prefs::PreferenceStore::Open(file);
  MarkStore marks(store.get());
  std::atomic<bool> done{false};
  std::thread beside([&] {
    EXPECT_TRUE(marks.Preload());
    done = true;
  });
  beside.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(marks.Preload());  // read already
  EXPECT_EQ(Ids(marks.List()), (std::vector<std::string>{"m1", "m2", "m3"}));
  EXPECT_EQ(marks.Query({MarkKind::Bookmark, "", MarkOrder::Newest}, 0, 1).marks.front().id, "m3");
}

}  // namespace
}  // namespace lectio
