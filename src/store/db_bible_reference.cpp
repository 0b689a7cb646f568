// The navigation queries as single passes over the lists, in list order.
#include <set>

#include "store/db_bible.hpp"

namespace lectio::DBBible::reference {
namespace {
// Turns a zero-based index into the one-based number in the lists: 0 gives 1, 41 gives 42, and a
// negative index counts as 0. The addition is unsigned because adding 1 to the largest int would
// be signed overflow.
int32_t NextNumber(int x) { return static_cast<int32_t>(static_cast<uint32_t>(x < 0 ? 0 : x) + 1u); }
}  // namespace

int GetIndex_ForJumpToIndex(const Data& d, int b, int c, int v) {
  int i = 0;
  for (const Bible& r : d.bibleList) {
    if (r.book == b && r.chapter == c && r.verse == v) return i;
    ++i;
  }
  // Without a match this is the list's size, one past the last valid index, so callers must check
  // it before indexing.
  return i;
}

std::string GetBookName(const Data& d, int b) {
  // Here `b` is zero-based, whereas the verse queries compare `b` with the row's book directly.
  const int32_t want = NextNumber(b);
  for (const BookName& r : d.bookNameList)
    if (r.book == want) return std::string(r.book_name);
  return {};
}

std::string GetMenuName(const Data& d, int index) {
  const int32_t want = NextNumber(index);
  for (const Menu& r : d.menuList)
    if (r.index == want) return std::string(r.menu_name);
  return {};
}

int GetCurBookCount(const Data& d, int b, int c, int v) {
  int count = 0;
  for (const Bible& r : d.bibleList) {
    if (r.book != b) continue;
    ++count;
    if (r.chapter == c && r.verse == v) break;
  }
  // The verse's one-based position within its book; if the verse is absent, the book's full row
  // count.
  return count;
}

int GetBookCount(const Data& d, int b) {
  int count = 0;
  for (const Bible& r : d.bibleList) count += r.book == b;
  return count;
}

int GetCurChapterCount(const Data& d, int b, int c) {
  int count = 0;
  for (const Bible& r : d.bibleList) {
    // A chapter is counted by its verse 1, so one lacking that row is missed. If book 1 has 50
    // chapters, chapter 3 of book 2 gives 53.
    if (r.verse != 1) continue;
    ++count;
    if (r.book == b && r.chapter == c) break;
  }
  return count;
}

int GetCurJustChapterCount(const Data& d, int b, int c) {
  int count = 0;
  for (const Bible& r : d.bibleList) {
    if (r.verse != 1 || r.book != b) continue;
    ++count;
    if (r.chapter == c) break;
  }
  return count;
}

int GetChapterCount(const Data& d) {
  int count = 0;
  for (const Bible& r : d.bibleList) count += r.verse == 1;
  return count;
}

int GetJustChapterCount(const Data& d, int b) {
  int count = 0;
  for (const Bible& r : d.bibleList) count += r.verse == 1 && r.book == b;
  return count;
}

int GetChapterCountByBook(const Data& d, int b_) {
  // The set counts distinct chapter numbers, so a chapter without a verse 1 still counts, unlike
  // in GetJustChapterCount.
  std::set<int32_t> chapters;
  for (const Bible& r : d.bibleList)
    if (r.book == b_) chapters.insert(r.chapter);
  return static_cast<int>(chapters.size());
}

int GetVerseCountByBookWithChapter(const Data& d, int b_, int c_) {
  int count = 0;
  for (const Bible& r : d.bibleList) count += r.book == b_ && r.chapter == c_;
  return count;
}

}  // namespace lectio::DBBible::reference
