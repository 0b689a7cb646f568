#pragma once
// The text store: the verse, book-name and menu lists of the language in force, copied once from
// the three data sets and only read afterwards. Every screen asks it for counts, positions,
// names and formatted verse text.
//
// Queries answer from an index built whenever a set-up appends to the lists; the index gives the
// same answers as one pass over the lists would (DBBible::reference keeps that pass for the
// tests), including for stores that are unsorted, doubled or have chapters without a verse 1.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "store/records.hpp"
#include "store/text_search.hpp"

namespace lectio {
struct Mark;
struct MarkQuery;
struct VersePlace;
}  // namespace lectio

namespace lectio::DBBible {

struct Bible {
  int32_t book = 0;
  int32_t chapter = 0;
  int32_t verse = 0;
  int32_t reference = 0;  // its reference places, coded as store/verse_identity.hpp says
  std::string_view text;  // shared with the data set, which the store keeps alive
};

struct BookName {
  int32_t book = 0;
  std::string_view book_name;
};

struct Menu {
  int32_t index = 0;
  std::string_view menu_name;
};

struct Data {
  std::vector<Menu> menuList;
  std::vector<BookName> bookNameList;
  std::vector<Bible> bibleList;
};

// Where a search looks: the whole text, the books numbered 1 to 39 or 40 to 66, or one book.
enum class SearchScope { Bible, OldTestament, NewTestament, Book };

struct SearchRequest {
  std::string_view query;  // the reader's query (see TextQuery)
  bool matchCase = false;
  WordMatch words = WordMatch::Start;
  SearchScope scope = SearchScope::Bible;
  int book = 0;  // SearchScope::Book: the book number
};

// One page of a search and the number of verses found in all.
struct SearchPage {
  int count = 0;
  // One entry per verse: the keyword page's entry with every occurrence of the terms wrapped in
  // the search mark colour.
  std::vector<std::string> entries;
};

// Colour of the searched words in a result; reads at 4.5:1 or more on the paper page.
inline constexpr std::string_view kSearchMarkOpen = "[0B5CAD]";
inline constexpr std::string_view kSearchMarkClose = "[-]";

// Verses longer than this are cut (with a log line) when the store is set up.
inline constexpr size_t kMaxVerseBytes = 16u << 10;

// The texts the store reads, each with the menu set it takes (Korean has its own), for the
// set-up operations defined alike for each. Kept as written: the formatter never settles on a
// list of macro calls.
// clang-format off
#define LECTIO_TEXT_LANGUAGES(X)                                                                            \
  X(English, English) X(Korean, Korean) X(Japanese, English) X(German, English) X(French, English)         \
  X(Russian, English) X(Spanish, English) X(Chinese_S, English) X(Chinese_T, English) X(Italian, English) \
  X(Portuguese, English) X(Arabic, English)
// clang-format on

class Info {
 public:
  Info();
  ~Info();
  Info(const Info&) = delete;
  Info& operator=(const Info&) = delete;

  const Data& dataList() const { return dataList_; }

  // --- set-up: appends menus, verses and book names in that order, nothing filtered. A missing
  // data set stops the set-up there (what came before stays appended) and gives false. ---
  bool Setup_English(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                     const std::shared_ptr<const Data_Bible_English>& bible,
                     const std::shared_ptr<const Data_Bible_BookName_English>& bibleName);
  bool Setup_Korean(const std::shared_ptr<const Data_Bible_Menus_Korean>& menus,
                    const std::shared_ptr<const Data_Bible_Korean>& bible,
                    const std::shared_ptr<const Data_Bible_BookName_Korean>& bibleName);
  bool Setup_Japanese(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                      const std::shared_ptr<const Data_Bible_Japanese>& bible,
                      const std::shared_ptr<const Data_Bible_BookName_Japanese>& bibleName);
  bool Setup_German(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                    const std::shared_ptr<const Data_Bible_German>& bible,
                    const std::shared_ptr<const Data_Bible_BookName_German>& bibleName);
  bool Setup_French(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                    const std::shared_ptr<const Data_Bible_French>& bible,
                    const std::shared_ptr<const Data_Bible_BookName_French>& bibleName);
  bool Setup_Russian(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                     const std::shared_ptr<const Data_Bible_Russian>& bible,
                     const std::shared_ptr<const Data_Bible_BookName_Russian>& bibleName);
  bool Setup_Spanish(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                     const std::shared_ptr<const Data_Bible_Spanish>& bible,
                     const std::shared_ptr<const Data_Bible_BookName_Spanish>& bibleName);
  bool Setup_Chinese_S(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                       const std::shared_ptr<const Data_Bible_Chinese_S>& bible,
                       const std::shared_ptr<const Data_Bible_BookName_Chinese_S>& bibleName);
  bool Setup_Chinese_T(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                       const std::shared_ptr<const Data_Bible_Chinese_T>& bible,
                       const std::shared_ptr<const Data_Bible_BookName_Chinese_T>& bibleName);
  bool Setup_Italian(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                     const std::shared_ptr<const Data_Bible_Italian>& bible,
                     const std::shared_ptr<const Data_Bible_BookName_Italian>& bibleName);
  bool Setup_Portuguese(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                        const std::shared_ptr<const Data_Bible_Portuguese>& bible,
                        const std::shared_ptr<const Data_Bible_BookName_Portuguese>& bibleName);
  bool Setup_Arabic(const std::shared_ptr<const Data_Bible_Menus_English>& menus,
                    const std::shared_ptr<const Data_Bible_Arabic>& bible,
                    const std::shared_ptr<const Data_Bible_BookName_Arabic>& bibleName);

  // --- set-up of a text shown beside the first: verses and book names only (the menus and every
  // caption come from the first text). False when a set is missing. ---
#define LECTIO_SECOND_SETUP(Lang, MenuLang)                                      \
  bool SetupSecond_##Lang(const std::shared_ptr<const Data_Bible_##Lang>& bible, \
                          const std::shared_ptr<const Data_Bible_BookName_##Lang>& bibleName);
  LECTIO_TEXT_LANGUAGES(LECTIO_SECOND_SETUP)
#undef LECTIO_SECOND_SETUP

  // --- navigation queries. b, c, v are stored numbers (1-based); GetBookName and GetMenuName
  // take a 0-based position (number - 1). Values not in the store give the list size, the count
  // of the whole book, 0 or the empty text, never an error. ---
  int GetCount_ByBible() const;
  int GetCount_ByBookName() const;
  int GetCount_ByMenu() const;
  int GetIndex_ForJumpToIndex(int b, int c, int v) const;
  // The row of b:c:v, or of the nearest verse the store has: the nearest book number, then the
  // nearest chapter in it, then the nearest verse in that chapter (ties go to the lower number).
  // 0 for an empty store.
  int GetNearestIndex(int b, int c, int v) const;
  // The first row holding exactly b:c:v; -1 when this text has no such verse.
  int FindRow(int b, int c, int v) const;
  // The rows whose verse has the reference place b:c:v among others (its coded reference is
  // not its own place), ascending; see store/verse_identity.hpp.
  std::vector<int> RowsReferringTo(int b, int c, int v) const;
  // The verse numbers of chapter b:c in ascending order, each once.
  std::vector<int> ChapterVerseNumbers(int b, int c) const;
  // True when chapter b:c has verses and none of them holds a word: a chapter the text lacks,
  // which the importer keeps as an empty verse so the numbering of chapters stays whole.
  bool ChapterIsBlank(int b, int c) const;
  // The title of psalm (chapter) b:c, which the text keeps apart from its first verse; empty
  // when it has none.
  std::string_view ChapterTitle(int b, int c) const;
  // The heading over the verse of `row` (a psalm's title over its first verse, a stanza's letter);
  // empty when it has none.
  std::string_view RowTitle(int row) const;
  std::string GetBookName(int b) const;
  std::string GetMenuName(int index) const;
  int GetCurBookCount(int b, int c, int v) const;
  int GetBookCount(int b) const;
  int GetCurChapterCount(int b, int c) const;
  int GetCurJustChapterCount(int b, int c) const;
  int GetChapterCount() const;
  int GetJustChapterCount(int b) const;
  int GetChapterCountByBook(int b_) const;
  int GetVerseCountByBookWithChapter(int b_, int c_) const;

  // --- formatted verse text (toolkit markup; marks read from the verse marks store). A row index
  // outside the verse list logs one error line and gives the empty text. ---
  std::string GetText(int itemDataIndex) const;
  std::string GetText2(int itemDataIndex) const;
  std::string GetRealText(int itemDataIndex) const;
  // The verse as it is copied and shared: its reference written the way the reader's language
  // writes one ("Genesis 1:1", "1. Mose 1,1"), then the text.
  std::string GetCopyText(int itemDataIndex) const;
  // The reader's notes that hold what `query` asks for, by the search's own rules, oldest first:
  // each a line that opens its verse, the place as copied verses name it, then the note's first
  // line (its brackets never read as markup).
  std::vector<std::string> GetNoteEntries(const TextQuery& query) const;
  std::string GetChpaterContent(int b, int c) const;
  // One verse in the chapter text's form (the chapter view of two texts, where each verse stands
  // beside its partner).
  std::string GetChapterVerse(int itemDataIndex) const;
  // The small marker after a verse that ends a run of verses under a note: a link to
  // kNoteLinkPrefix and the verse's key, a click on which opens the note. Empty without one.
  std::string GetNoteMarker(int itemDataIndex) const;
  // The word for "all" that ends the main screen's position line.
  static std::string GetALL_OfMainUI();

  // --- keyword search (ordinal, case-sensitive substring; the empty keyword matches all) ---
  int GetCountBySearchKeyword(std::string_view keyword_) const;
  std::string GetStringBySearchKeyword(int startPage_, int pageCount_, std::string_view keyword_) const;
  // The entries of one search page, one per matching verse, joined by GetStringBySearchKeyword.
  std::vector<std::string> GetEntriesBySearchKeyword(int startPage_, int pageCount_, std::string_view keyword_) const;

  // --- the reader's search: the query language, a scope, the count and one page in one pass ---
  SearchPage GetSearchPage(const SearchRequest& request, int startPage_, int pageCount_) const;
  // Hands the search a search-folded corpus of the verse texts made ahead (see
  // TextSearch::UseFoldedCorpus; `starts` has one entry a verse plus the end), so the first
  // search does not fold the whole text. Refused (false, the search folds as before) when it
  // does not fit the verses in force: another count, or a verse cut at set-up.
  bool UseFoldedVerseCorpus(std::string_view text, std::vector<size_t> starts, std::shared_ptr<const void> keep);
  // Search entries (as a page has them, without searched words to mark) for the given rows.
  std::vector<std::string> GetEntriesForRows(const std::vector<int>& rows) const;
  // The entries of a page joined with a line break after each but the last.
  static std::string JoinSearchPage(const SearchPage& page);
  int GetCountBySearch(const SearchRequest& request) const;

  // --- bookmark list page: GetText2 of each bookmark of the page, each followed by "\n"; a
  // bookmark naming no verse of this text shows as GetText2 would with an empty verse text ---
  std::string GetStringByBookMarkList(int startPage_, int pageCount_) const;
  // The same page from the marks table: every bookmark, oldest first, each at its first verse
  // in this text's numbering.
  std::string GetStringByBookMarks(int startPage_, int pageCount_) const;

  // --- the marks list: the page `startPage_` of the marks `query` shows, one row each: the range
  // as a link to its first verse, the first words of that verse, what kind of mark it is, and
  // the note's first line on a line of its own (the bookmarks in the order added: the bookmark
  // page's rows, with the note's line); `total` gets how many the query shows in all ---
  std::string GetStringByMarks(const MarkQuery& query, int startPage_, int pageCount_, size_t* total) const;
  std::string MarkListRow(const Mark& mark) const;
  // A bookmark's verse row (GetText2 of its first verse here).
  std::string BookmarkRow(const Mark& mark) const;
  // A range of reference places in this text's names and numbering: "John 3:16", "John 3:16-18",
  // "John 3:36-4:2".
  std::string RangeName(const VersePlace& first, const VersePlace& last) const;

 private:
  struct Index;

  template <typename Menus, typename Bibles, typename Names>
  bool Setup(const std::shared_ptr<const Menus>& menus, const std::shared_ptr<const Bibles>& bible,
             const std::shared_ptr<const Names>& bibleName);
  template <typename Bibles, typename Names>
  bool SetupVerses(const std::shared_ptr<const Bibles>& bible, const std::shared_ptr<const Names>& bibleName);
  void Reindex();
  // Takes a verse set's titles (its rows with one) before its verses are appended.
  void AddTitles(const std::vector<std::pair<uint32_t, std::string_view>>& titles);
  void AppendReference(std::string& out, const Bible& r, std::string_view separator) const;
  // The bookmark row form of a record (GetText2 without the row lookup).
  std::string Text2Of(const Bible& r) const;
  bool RowInRange(int itemDataIndex, std::string_view operation) const;
  // Calls onMatch with each row whose text contains `keyword`, in row order, until it returns false.
  void ForEachMatch(std::string_view keyword, const std::function<bool(int)>& onMatch) const;
  // As ForEachMatch, for a parsed query inside the request's scope.
  void ForEachSearchMatch(const SearchRequest& request, const TextQuery& query,
                          const std::function<bool(int)>& onMatch) const;
  // First row of chapter b:c and its number of records; {0, 0} when there is none.
  std::pair<int, int> ChapterRows(int b, int c) const;

  Data dataList_;
  // What keeps the viewed texts alive: each set's owner (or the set, when it has none), so the
  // sets' own record copies can be freed once set up.
  std::vector<std::shared_ptr<const void>> sources_;
  void Keep(const std::shared_ptr<const lectio::Data>& set);
  // The index with its verse part built (on first use, by whichever thread asks first).
  const Index& Verses() const;
  std::unique_ptr<Index> index_;
  mutable std::mutex indexMutex_;
  // The search over the verse texts, made when a search first asks (most texts, the second
  // above all, are never searched in a run).
  TextSearch& Search() const;
  mutable std::unique_ptr<TextSearch> search_;
  mutable std::mutex searchMutex_;
  size_t cutVerses_ = 0;  // verses cut at set-up (their stored text is longer than what is shown)
  // The rows with a heading over their verse, ascending, with the heading.
  std::vector<std::pair<int, std::string_view>> titles_;
};

// The single pass over the lists that each navigation query is defined by; kept to check the
// index against it.
namespace reference {
int GetIndex_ForJumpToIndex(const Data& d, int b, int c, int v);
std::string GetBookName(const Data& d, int b);
std::string GetMenuName(const Data& d, int index);
int GetCurBookCount(const Data& d, int b, int c, int v);
int GetBookCount(const Data& d, int b);
int GetCurChapterCount(const Data& d, int b, int c);
int GetCurJustChapterCount(const Data& d, int b, int c);
int GetChapterCount(const Data& d);
int GetJustChapterCount(const Data& d, int b);
int GetChapterCountByBook(const Data& d, int b_);
int GetVerseCountByBookWithChapter(const Data& d, int b_, int c_);
}  // namespace reference

// The verse key of a record: book "|" chapter "|" verse.
std::string VerseKey(const Bible& verse);

// Strict UTF-8: no stray continuation bytes, overlong forms, surrogates or values past U+10FFFF
// (a query that is not finds nothing: it would match inside other characters' bytes).
bool IsValidUtf8(std::string_view s);

// The links of note markers: this, then the verse key ("note:43|3|16").
inline constexpr std::string_view kNoteLinkPrefix = "note:";
// A verse key split at every "|" (empty parts count as parts).
std::vector<std::string_view> SplitVerseKey(std::string_view key);
// The book, chapter and verse of a key of three decimal parts; false for any other key.
bool ParseVerseKey(std::string_view key, int* b, int* c, int* v);

}  // namespace lectio::DBBible
