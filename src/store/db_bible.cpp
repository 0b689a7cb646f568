/*
 * Collects menu, verse and book-name records into flat lists and answers navigation and search
 * questions about them by row number. A setup appends what it is given and then replaces the
 * index: name lookups are made at once, verse and chapter tables on the first query that needs
 * them, the text search on its first use. Titles are views into the loaded sets, so the sets'
 * owners are held beside the lists. The index, the titles and the search all speak in rows of the
 * verse list, so that list must not change without a new Reindex.
 */
#include "store/db_bible.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <unordered_map>

#include "platform/engine/log.hpp"
#include "store/verse_identity.hpp"

namespace lectio::DBBible {

// Answers of the navigation queries, derived once from the lists. Lookups are binary searches
// over sorted, de-duplicated keys; "first" always means the lowest row, as the single pass
// finds it.
struct Info::Index {
  struct VerseKey {
    int32_t b, c, v;
    int32_t row;  // first row holding b:c:v
  };
  struct Chapter {
    int32_t b, c;
    int32_t verses = 0;       // records of b:c
    int32_t firstStart = -1;  // first row of b:c with verse 1, or -1
    int32_t firstRow = 0;     // first row of b:c
    // At firstStart: the chapter starts before it, in the whole list and in its book.
    int32_t startOrdGlobal = 0, startOrdInBook = 0;
  };
  struct Book {
    int32_t b;
    int32_t verses = 0;
    int32_t starts = 0;    // chapter starts (verse 1 records)
    int32_t chapters = 0;  // distinct chapter numbers
  };
  struct Named {
    int32_t number;
    int32_t row;  // first list position with that number
  };

  // One entry per b:c:v, ascending. Repeated records share the entry of the lowest row, while the
  // record counts in Chapter and Book include the repeats.
  std::vector<VerseKey> verses;
  std::vector<Chapter> chapters;
  std::vector<Book> books;
  std::vector<int32_t> ordInBook;  // per row: records of its book before it
  int32_t totalStarts = 0;
  // Every place a verse numbered unlike the reference covers, with its row, by place and row.
  std::vector<VerseKey> byReference;
  std::vector<Named> bookNames;
  std::vector<Named> menus;
  // The pointer leads into the index and dies with it at the next Reindex; null means there is no
  // such verse.
  const VerseKey* FindVerse(int b, int c, int v) const {
    auto it = std::lower_bound(verses.begin(), verses.end(), std::tuple(b, c, v),
                               [](const VerseKey& k, const auto& t) { return std::tuple(k.b, k.c, k.v) < t; });
    return (it != verses.end() && it->b == b && it->c == c && it->v == v) ? &*it : nullptr;
  }
  const Chapter* FindChapter(int b, int c) const {
    auto it = std::lower_bound(chapters.begin(), chapters.end(), std::pair(b, c),
                               [](const Chapter& k, const auto& t) { return std::pair(k.b, k.c) < t; });
    return (it != chapters.end() && it->b == b && it->c == c) ? &*it : nullptr;
  }
  const Book* FindBook(int b) const {
    auto it = std::lower_bound(books.begin(), books.end(), b, [](const Book& k, int t) { return k.b < t; });
    return (it != books.end() && it->b == b) ? &*it : nullptr;
  }
  static const Named* FindNamed(const std::vector<Named>& list, int32_t number) {
    auto it =
        std::lower_bound(list.begin(), list.end(), number, [](const Named& k, int32_t t) { return k.number < t; });
    return (it != list.end() && it->number == number) ? &*it : nullptr;
  }

  // The stable sort keeps equal numbers in list order, so the erase leaves the earliest of each:
  // numbers 2, 1, 2 become {1, row 1}, {2, row 0}.
  template <typename T, typename Get>
  static std::vector<Named> BuildNamed(const std::vector<T>& list, Get number) {
    std::vector<Named> out;
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) out.push_back({number(list[i]), static_cast<int32_t>(i)});
    std::stable_sort(out.begin(), out.end(), [](const Named& x, const Named& y) { return x.number < y.number; });
    out.erase(std::unique(out.begin(), out.end(), [](const Named& x, const Named& y) { return x.number == y.number; }),
              out.end());
    return out;
  }

  // The names at once; the verse keys, chapters and ordinals when a query first asks for them
  // (a tool that prints one search page never does).
  explicit Index(const Data& d) {
    bookNames = BuildNamed(d.bookNameList, [](const BookName& x) { return x.book; });
    menus = BuildNamed(d.menuList, [](const Menu& x) { return x.index; });
  }
  bool versesBuilt = false;

  // Fills the tables in three steps: ordinals in list order, groups by sorted key, then the places
  // named by references. It adds to what is there, so a second run on one index would double the
  // entries; versesBuilt prevents that.
  void BuildVerses(const Data& d) {
    versesBuilt = true;
    const auto& list = d.bibleList;
    const size_t n = list.size();
    ordInBook.resize(n);
    // Per row only while the chapters are built; each chapter keeps its first start's.
    std::vector<int32_t> startOrdGlobal(n), startOrdInBook(n);

    // One pass in reading order for the per-row ordinals.
    struct Counters {
      int32_t verses = 0, starts = 0;
    };
    std::unordered_map<int32_t, Counters> perBook;
    int32_t lastBook = 0;
    Counters* last = nullptr;
    for (size_t i = 0; i < n; ++i) {
      const Bible& r = list[i];
      // The map is consulted only when the book changes. The kept pointer stays valid because
      // unordered_map does not move its elements when it grows.
      if (!last || r.book != lastBook) {
        last = &perBook[r.book];
        lastBook = r.book;
      }
      ordInBook[i] = last->verses++;
      // Stored before this row is counted, so the numbers mean starts before it: rows 1:1:1,
      // 1:1:2, 1:2:1 get 0, 1, 1, and totalStarts ends at 2.
      startOrdGlobal[i] = totalStarts;
      startOrdInBook[i] = last->starts;
      if (r.verse == 1) {
        ++totalStarts;
        ++last->starts;
      }
    }

    // Every row by (book, chapter, verse, row); a normal store is already in that order.
    auto less = [](const VerseKey& x, const VerseKey& y) {
      return std::tuple(x.b, x.c, x.v, x.row) < std::tuple(y.b, y.c, y.v, y.row);
    };
    // Sorted only when the list is not; a normal one is read in place.
    const bool inOrder = std::is_sorted(list.begin(), list.end(), [](const Bible& x, const Bible& y) {
      return std::tuple(x.book, x.chapter, x.verse) < std::tuple(y.book, y.chapter, y.verse);
    });
    std::vector<VerseKey> sorted;
    if (!inOrder) {
      sorted.resize(n);
      for (size_t i = 0; i < n; ++i)
        sorted[i] = {list[i].book, list[i].chapter, list[i].verse, static_cast<int32_t>(i)};
      std::sort(sorted.begin(), sorted.end(), less);
    }
    const auto key = [&](size_t i) {
      return inOrder ? VerseKey{list[i].book, list[i].chapter, list[i].verse, static_cast<int32_t>(i)} : sorted[i];
    };

    verses.reserve(n);
    for (size_t i = 0; i < n;) {
      const VerseKey k = key(i);
      // Chapter group k.b:k.c.
      Chapter ch{k.b, k.c};
      ch.firstRow = k.row;
      // Keys are sorted, so a book's chapters are adjacent and a changed number opens a new Book.
      // Its totals come from the first pass.
      if (books.empty() || books.back().b != k.b) {
        const Counters& cnt = perBook[k.b];
        books.push_back({k.b, cnt.verses, cnt.starts, 0});
      }
      ++books.back().chapters;
      size_t j = i;
      for (; j < n; ++j) {
        const VerseKey kj = key(j);
        if (kj.b != k.b || kj.c != k.c) break;
        // Only the first record of a verse gets a key; a repeat still raises ch.verses below.
        if (verses.empty() || verses.back().b != kj.b || verses.back().c != kj.c || verses.back().v != kj.v) {
          verses.push_back(kj);  // lowest row of this b:c:v comes first
          if (kj.v == 1 && ch.firstStart < 0) ch.firstStart = kj.row;
        }
        ++ch.verses;
        // In an unsorted list the smallest verse need not have the lowest row: with 1:1:2 at row 0
        // and 1:1:1 at row 1, k.row is 1 and this brings firstRow down to 0.
        ch.firstRow = std::min(ch.firstRow, kj.row);
      }
      if (ch.firstStart >= 0) {
        ch.startOrdGlobal = startOrdGlobal[static_cast<size_t>(ch.firstStart)];
        ch.startOrdInBook = startOrdInBook[static_cast<size_t>(ch.firstStart)];
      }
      chapters.push_back(ch);
      i = j;
    }

    for (size_t i = 0; i < n; ++i) {
      int32_t c = 0, v = 0, count = 0;
      // Records whose reference does not unpack add nothing. Chapter 3, verse 5 with count 3 adds
      // 3:5, 3:6 and 3:7, all under the record's own book and row.
      if (!UnpackReference(list[i].reference, &c, &v, &count)) continue;
      for (int32_t k = 0; k < count; ++k) byReference.push_back({list[i].book, c, v + k, static_cast<int32_t>(i)});
    }
    std::sort(byReference.begin(), byReference.end(), less);
  }
};

// Builds the tables under the lock on the first request. Callers use the reference after the lock
// is released, which works because the tables stay unchanged until Reindex replaces the index; no
// query may be running at that moment.
const Info::Index& Info::Verses() const {
  std::lock_guard lock(indexMutex_);
  if (!index_->versesBuilt) index_->BuildVerses(dataList_);
  return *index_;
}

// Indexes the empty lists, so a query before any setup finds an empty index and not a null
// pointer.
Info::Info() { Reindex(); }
Info::~Info() = default;

// Must follow every change to dataList_, because index_ stores row numbers and the search was
// built from the verse texts. Dropping search_ also ends any reference that Search() has handed
// out.
void Info::Reindex() {
  index_ = std::make_unique<Index>(dataList_);
  std::lock_guard lock(searchMutex_);
  search_.reset();
}

// Texts go in by row, so a match number from the search is directly a row of bibleList. Later
// calls share the built search until Reindex drops it.
TextSearch& Info::Search() const {
  std::lock_guard lock(searchMutex_);
  if (!search_) {
    std::vector<std::string_view> texts;
    texts.reserve(dataList_.bibleList.size());
    for (const Bible& r : dataList_.bibleList) texts.push_back(r.text);
    search_ = std::make_unique<TextSearch>(std::move(texts));
  }
  return *search_;
}

// The corpus is the verses in row order, each closed by a null byte, with `starts` holding each
// beginning and then the total size: "ab" and "c" give 5 bytes and starts 0, 3, 5. It goes to the
// current search object, so a later Reindex discards it and it has to be handed over again after
// the last setup.
bool Info::UseFoldedVerseCorpus(std::string_view text, std::vector<size_t> starts, std::shared_ptr<const void> keep) {
  const size_t n = dataList_.bibleList.size();
  if (cutVerses_ > 0 || starts.size() != n + 1 || starts.front() != 0 || starts.back() != text.size()) return false;
  for (size_t i = 0; i < n; ++i)
    if (starts[i] >= starts[i + 1] || text[starts[i + 1] - 1] != '\0') return false;
  Search().UseFoldedCorpus(text, std::move(starts), std::move(keep));
  return true;
}

namespace {

// A verse longer than any text has (the longest run to a few KB) is cut at a character
// boundary, so laying out one verse or one chapter stays quick whatever an archive holds.
std::string_view CutLongVerse(std::string_view text, int32_t b, int32_t c, int32_t v) {
  if (text.size() <= kMaxVerseBytes) return text;
  // Steps back while the first byte left out is a continuation byte, so the cut falls before a
  // whole character. If the limit lands on the second byte of a three-byte character, `end` moves
  // back one and the character is dropped entirely.
  size_t end = kMaxVerseBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  engine::Log::Warning("Verse " + std::to_string(b) + "|" + std::to_string(c) + "|" + std::to_string(v) + " is " +
                       std::to_string(text.size()) + " bytes long; shown cut to " + std::to_string(end));
  return text.substr(0, end);
}

}  // namespace

// Holds the set's owner when it has one, else the set itself, so that views into its memory, such
// as the titles, outlive the caller's pointer.
void Info::Keep(const std::shared_ptr<const lectio::Data>& set) {
  if (set->owner()) sources_.push_back(set->owner());
  else sources_.push_back(set);
}

// The arguments are nested: verses are taken only with menus, and book names only with verses. The
// result is true only when all three were given, but whatever was taken is kept and indexed either
// way. Lists are appended to, not cleared, so a second call adds its records after the first.
template <typename Menus, typename Bibles, typename Names>
bool Info::Setup(const std::shared_ptr<const Menus>& menus, const std::shared_ptr<const Bibles>& bible,
                 const std::shared_ptr<const Names>& bibleName) {
  bool complete = false;
  if (menus) {
    Keep(menus);
    for (const auto& m : menus->_dataList) dataList_.menuList.push_back({m.index, m.menu_name});
    if (bible) {
      Keep(bible);
      // Has to come before the verses are appended, because AddTitles takes the current list size
      // as the row of this set's first verse.
      AddTitles(bible->_sparseText);
      dataList_.bibleList.reserve(dataList_.bibleList.size() + bible->_dataList.size());
      for (const auto& r : bible->_dataList) {
        if (r.text.size() > kMaxVerseBytes) ++cutVerses_;
        dataList_.bibleList.push_back(
            {r.book, r.chapter, r.verse, r.reference, CutLongVerse(r.text, r.book, r.chapter, r.verse)});
      }
      if (bibleName) {
        Keep(bibleName);
        for (const auto& r : bibleName->_dataList) dataList_.bookNameList.push_back({r.book, r.book_name});
        complete = true;
      }
    }
  }
  Reindex();
  return complete;
}

// Adds verses and names independently of each other and needs no menus; either may be null, and
// the result is true only when both were given. The new rows follow those already in the list, so
// where both hold the same b:c:v, lookups keep answering with the earlier row.
template <typename Bibles, typename Names>
bool Info::SetupVerses(const std::shared_ptr<const Bibles>& bible, const std::shared_ptr<const Names>& bibleName) {
  if (bible) {
    Keep(bible);
    AddTitles(bible->_sparseText);
    dataList_.bibleList.reserve(dataList_.bibleList.size() + bible->_dataList.size());
    for (const auto& r : bible->_dataList)
      dataList_.bibleList.push_back(
          {r.book, r.chapter, r.verse, r.reference, CutLongVerse(r.text, r.book, r.chapter, r.verse)});
  }
  if (bibleName) {
    Keep(bibleName);
    for (const auto& r : bibleName->_dataList) dataList_.bookNameList.push_back({r.book, r.book_name});
  }
  Reindex();
  return bible && bibleName;
}

// Stamps out one method per entry of LECTIO_TEXT_LANGUAGES. MenuLang goes unused here but must be
// accepted, since the same list also drives the three-set version below.
#define LECTIO_SECOND_SETUP(Lang, MenuLang)                                                           \
  bool Info::SetupSecond_##Lang(const std::shared_ptr<const Data_Bible_##Lang>& bible,                \
                                const std::shared_ptr<const Data_Bible_BookName_##Lang>& bibleName) { \
    return SetupVerses(bible, bibleName);                                                             \
  }
LECTIO_TEXT_LANGUAGES(LECTIO_SECOND_SETUP)
#undef LECTIO_SECOND_SETUP

#define LECTIO_SETUP(Lang, MenuLang)                                                            \
  bool Info::Setup_##Lang(const std::shared_ptr<const Data_Bible_Menus_##MenuLang>& menus,      \
                          const std::shared_ptr<const Data_Bible_##Lang>& bible,                \
                          const std::shared_ptr<const Data_Bible_BookName_##Lang>& bibleName) { \
    return Setup(menus, bible, bibleName);                                                      \
  }
LECTIO_TEXT_LANGUAGES(LECTIO_SETUP)
#undef LECTIO_SETUP

// --- navigation queries ---

namespace {
// The position argument + 1, wrapping like 32-bit arithmetic does.
int32_t NextNumber(int x) { return static_cast<int32_t>(static_cast<uint32_t>(std::max(x, 0)) + 1u); }

// The keys of chapter b:c among `keys` (sorted by book, chapter, verse; each verse once).
template <typename Keys>
auto ChapterKeys(const Keys& keys, int b, int c) {
  // A missing chapter gives two equal iterators, so callers can loop over the result without a
  // separate test.
  auto first = std::lower_bound(keys.begin(), keys.end(), std::pair(b, c),
                                [](const auto& k, const auto& t) { return std::pair(k.b, k.c) < t; });
  auto last = first;
  while (last != keys.end() && last->b == b && last->c == c) ++last;
  return std::pair(first, last);
}
}  // namespace

int Info::GetCount_ByBible() const { return static_cast<int>(dataList_.bibleList.size()); }
int Info::GetCount_ByBookName() const { return static_cast<int>(dataList_.bookNameList.size()); }
int Info::GetCount_ByMenu() const { return static_cast<int>(dataList_.menuList.size()); }

// A missing verse gives the record count, one past the last row, whereas FindRow gives -1 for the
// same case.
int Info::GetIndex_ForJumpToIndex(int b, int c, int v) const {
  const auto* k = Verses().FindVerse(b, c, v);
  return k ? k->row : GetCount_ByBible();
}

// Turns rows counted within one set into rows of the whole list: with 100 verses already present,
// row 5 becomes 105. RowTitle searches titles_ by halves, so each set must bring its titles in
// rising row order.
void Info::AddTitles(const std::vector<std::pair<uint32_t, std::string_view>>& titles) {
  const size_t base = dataList_.bibleList.size();
  for (const auto& [row, title] : titles) titles_.emplace_back(static_cast<int>(base + row), title);
}

std::string_view Info::ChapterTitle(int b, int c) const {
  if (titles_.empty()) return {};
  const auto [first, count] = ChapterRows(b, c);
  if (count == 0) return {};
  // The title rides on the chapter's first verse.
  const auto& list = dataList_.bibleList;
  // In an unsorted list, rows of other chapters can lie inside this range; they are passed over,
  // and the first row that belongs to b:c decides.
  for (int row = first; row < first + count && row < static_cast<int>(list.size()); ++row) {
    const Bible& r = list[static_cast<size_t>(row)];
    if (r.book == b && r.chapter == c) return RowTitle(row);
  }
  return {};
}

std::string_view Info::RowTitle(int row) const {
  const auto at = std::lower_bound(titles_.begin(), titles_.end(), row,
                                   [](const std::pair<int, std::string_view>& t, int want) { return t.first < want; });
  return at != titles_.end() && at->first == row ? at->second : std::string_view();
}

int Info::FindRow(int b, int c, int v) const {
  const auto* k = Verses().FindVerse(b, c, v);
  return k ? k->row : -1;
}

// Keys are sorted by place and then by row, so the rows come out ascending. The result is empty
// when no record's reference covers the place.
std::vector<int> Info::RowsReferringTo(int b, int c, int v) const {
  const auto& keys = Verses().byReference;
  auto it = std::lower_bound(keys.begin(), keys.end(), std::tuple(b, c, v),
                             [](const Index::VerseKey& k, const auto& t) { return std::tuple(k.b, k.c, k.v) < t; });
  std::vector<int> out;
  for (; it != keys.end() && it->b == b && it->c == c && it->v == v; ++it) out.push_back(it->row);
  return out;
}

// Gives the numbers actually present, ascending and each once, so a gap in the text shows as a gap
// here and a repeated record does not show.
std::vector<int> Info::ChapterVerseNumbers(int b, int c) const {
  std::vector<int> out;
  for (auto [it, end] = ChapterKeys(Verses().verses, b, c); it != end; ++it) out.push_back(it->v);
  return out;
}

// A chapter with no records is not blank but absent, and gives false. For a repeated verse only
// its lowest row is looked at.
bool Info::ChapterIsBlank(int b, int c) const {
  auto [it, end] = ChapterKeys(Verses().verses, b, c);
  if (it == end) return false;
  for (; it != end; ++it) {
    const std::string_view text = dataList_.bibleList[static_cast<size_t>(it->row)].text;
    if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) return false;
  }
  return true;
}

// Settles the book first, then the chapter within that book, then the verse within that chapter.
// Asking for 1:60:1 when book 1 ends at chapter 50 gives 1:50:1, not the book's last verse. An
// empty store gives 0, which is then not a usable row.
int Info::GetNearestIndex(int b, int c, int v) const {
  const auto& keys = Verses().verses;  // sorted by book, chapter, verse
  if (keys.empty()) return 0;
  // Narrows [first, last), sorted by `field`, to the run holding the value nearest `target`.
  auto narrow = [](auto& first, auto& last, int target, auto field) {
    // The range is never empty here, as each step leaves at least the run it chose, so stepping
    // back from `last` is valid. A tie goes to the lower value: with books 1 and 3, a target of 2
    // picks 1. The differences are taken in 64 bits so extreme arguments cannot overflow.
    auto it = std::lower_bound(first, last, target, [&](const auto& k, int t) { return field(k) < t; });
    if (it == last) {
      --it;
    } else if (field(*it) != target && it != first) {
      const auto below = std::prev(it);
      if (int64_t{target} - field(*below) <= int64_t{field(*it)} - target) it = below;
    }
    const int value = field(*it);
    first = std::lower_bound(first, last, value, [&](const auto& k, int t) { return field(k) < t; });
    last = std::upper_bound(first, last, value, [&](int t, const auto& k) { return t < field(k); });
  };
  auto first = keys.begin(), last = keys.end();
  narrow(first, last, b, [](const Index::VerseKey& k) { return k.b; });
  narrow(first, last, c, [](const Index::VerseKey& k) { return k.c; });
  narrow(first, last, v, [](const Index::VerseKey& k) { return k.v; });
  return first->row;
}

// The argument counts from 0 while the stored numbers are matched at one more: 0 finds book 1, and
// so does any negative value. The verse queries take the book number as stored. Only the name
// tables are used, so this does not trigger BuildVerses.
std::string Info::GetBookName(int b) const {
  const auto* n = Index::FindNamed(index_->bookNames, NextNumber(b));
  return n ? std::string(dataList_.bookNameList[static_cast<size_t>(n->row)].book_name) : std::string();
}

std::string Info::GetMenuName(int index) const {
  const auto* n = Index::FindNamed(index_->menus, NextNumber(index));
  return n ? std::string(dataList_.menuList[static_cast<size_t>(n->row)].menu_name) : std::string();
}

// The verse's position in its book, counted from 1 in list order. A missing verse gives the book's
// full record count, and a missing book gives 0.
int Info::GetCurBookCount(int b, int c, int v) const {
  const auto* k = Verses().FindVerse(b, c, v);
  return k ? Verses().ordInBook[static_cast<size_t>(k->row)] + 1 : GetBookCount(b);
}

int Info::GetBookCount(int b) const {
  const auto* book = Verses().FindBook(b);
  return book ? book->verses : 0;
}

// The chapter's position among all chapter starts, counted from 1. A chapter that is absent or has
// no verse 1 gives the total, as if it were the last.
int Info::GetCurChapterCount(int b, int c) const {
  const auto* ch = Verses().FindChapter(b, c);
  if (ch && ch->firstStart >= 0) return ch->startOrdGlobal + 1;
  return Verses().totalStarts;
}

// The same count restarted for each book: with two chapters in book 1, chapter 2:1 is 3 in the
// whole list but 1 here.
int Info::GetCurJustChapterCount(int b, int c) const {
  const auto* ch = Verses().FindChapter(b, c);
  if (ch && ch->firstStart >= 0) return ch->startOrdInBook + 1;
  return GetJustChapterCount(b);
}

int Info::GetChapterCount() const { return Verses().totalStarts; }

// Counts verse 1 records, so a chapter without a verse 1 is left out and one with that record
// twice counts twice. GetChapterCountByBook counts distinct chapter numbers instead.
int Info::GetJustChapterCount(int b) const {
  const auto* book = Verses().FindBook(b);
  return book ? book->starts : 0;
}

int Info::GetChapterCountByBook(int b_) const {
  const auto* book = Verses().FindBook(b_);
  return book ? book->chapters : 0;
}

// Counts records, not distinct verse numbers, so it can exceed the length of ChapterVerseNumbers
// and need not equal the last verse number.
int Info::GetVerseCountByBookWithChapter(int b_, int c_) const {
  const auto* ch = Verses().FindChapter(b_, c_);
  return ch ? ch->verses : 0;
}

bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // The least code point each length may carry, indexed by length. The bytes C0 80 decode to 0,
    // below 0x80, and are refused as overlong; surrogates and values above 0x10FFFF are refused
    // with them.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Calls onMatch with row numbers until it returns false. An empty keyword matches every row, and
// an invalid one matches none.
void Info::ForEachMatch(std::string_view keyword, const std::function<bool(int)>& onMatch) const {
  if (!IsValidUtf8(keyword)) {
    // It would match inside other characters' bytes. Said once per keyword, not per query.
    static thread_local std::string lastRefused;
    if (lastRefused != keyword) {
      lastRefused = keyword;
      engine::Log::Warning("Search keyword of " + std::to_string(keyword.size()) +
                           " bytes is not valid UTF-8; it matches nothing");
    }
    return;
  }
  const int n = GetCount_ByBible();
  if (keyword.empty()) {
    for (int row = 0; row < n; ++row)
      if (!onMatch(row)) return;
    return;
  }
  if (keyword.find('\0') != std::string_view::npos) {
    // Could span the separators of the joined text: test verse by verse.
    for (int row = 0; row < n; ++row)
      if (dataList_.bibleList[static_cast<size_t>(row)].text.find(keyword) != std::string_view::npos && !onMatch(row))
        return;
    return;
  }
  Search().ForEachSubstring(keyword, onMatch);
}

// Only the validity of request.query and the scope are taken from the request; the matching itself
// runs on `query`, so both must come from the same search.
void Info::ForEachSearchMatch(const SearchRequest& request, const TextQuery& query,
                              const std::function<bool(int)>& onMatch) const {
  if (!IsValidUtf8(request.query)) return;  // it would match inside other characters' bytes
  int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
  switch (request.scope) {
    case SearchScope::Bible: break;
    case SearchScope::OldTestament: low = 1, high = 39; break;
    case SearchScope::NewTestament: low = 40, high = 66; break;
    case SearchScope::Book: low = high = request.book; break;
  }
  const bool everywhere = request.scope == SearchScope::Bible;
  const auto& list = dataList_.bibleList;
  Search().ForEachMatch(query, [&](int row) {
    const int32_t b = list[static_cast<size_t>(row)].book;
    // A row outside the scope answers true without reaching onMatch, so the scan goes on;
    // returning false would end it at the first such row.
    return (!everywhere && (b < low || b > high)) || onMatch(row);
  });
}

// Gives the lowest row and the number of records. A missing chapter gives 0 and 0, and since 0 is
// also a real row, callers have to test the count. The rows form one unbroken run only when the
// list keeps each chapter together.
std::pair<int, int> Info::ChapterRows(int b, int c) const {
  const auto* ch = Verses().FindChapter(b, c);
  return ch ? std::pair(ch->firstRow, ch->verses) : std::pair(0, 0);
}

// The numbers are joined as stored, without padding: book 43, chapter 3, verse 16 gives "43|3|16".
// Such keys therefore do not sort in reading order as text.
std::string VerseKey(const Bible& verse) {
  return std::to_string(verse.book) + "|" + std::to_string(verse.chapter) + "|" + std::to_string(verse.verse);
}

}  // namespace lectio::DBBible
