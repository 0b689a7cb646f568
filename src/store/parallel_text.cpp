/*
 * Matches the verses of two texts and builds chapter layouts and copy text from the matches. A
 * verse in one text's own numbering is turned into reference places, those into the other text's
 * own verses, and those into rows of its verse list. Single verses, whole chapters and paired text
 * all take that path, and -1 stands for a missing row. The range functions at the end work on one
 * text alone and take rows directly.
 */
#include "store/parallel_text.hpp"

#include <algorithm>
#include <set>

#include "store/interface_strings.hpp"
#include "store/verse_identity.hpp"

namespace lectio::DBBible {
namespace {

// Several places can lead to the same verse, so rows may repeat until the end. A verse the text
// has no row for is skipped.
std::vector<int> RowsAt(const Info& text, const std::vector<VersePlace>& references) {
  std::vector<int> rows;
  for (const VersePlace& place : references) {
    for (const VersePlace& own : VersesAtReference(text, place)) {
      if (const int row = text.FindRow(own.book, own.chapter, own.verse); row >= 0) rows.push_back(row);
    }
  }
  // unique() removes only neighbours, so the sort must come first. Callers also rely on the order
  // when they take front() as the first partner.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}

// The row is not checked here; callers pass one from FindRow or test the range first.
VersePlace PlaceOf(const Info& text, int row) {
  const Bible& r = text.dataList().bibleList[static_cast<size_t>(row)];
  return {r.book, r.chapter, r.verse};
}

}  // namespace

std::vector<int> PartnerRows(const Info& first, const Info& second, int b, int c, int v) {
  return RowsAt(second, ReferencePlaces(first, {b, c, v}));
}

// Works in three steps: pair the first text's verses, settle which chapters of the second text
// stand beside them, then insert that text's leftover verses. The last step needs `paired` and
// `chapters` complete.
std::vector<VersePair> ChapterPairs(const Info& first, const Info& second, int b, int c) {
  std::vector<VersePair> pairs;
  std::set<std::pair<int, int>> chapters;  // the second text's chapters the partners lie in
  std::set<int> paired;
  for (int v : first.ChapterVerseNumbers(b, c)) {
    VersePair p{v, first.FindRow(b, c, v), -1, PartnerRows(first, second, b, c, v)};
    if (!p.secondRows.empty()) p.secondRow = p.secondRows.front();
    for (int row : p.secondRows) {
      // Partners can lie in a chapter of another number, or in more than one. For the Synodal
      // Psalm 22, verse 1 adds the KJV's chapter 23 to the set.
      const VersePlace at = PlaceOf(second, row);
      chapters.insert({at.book, at.chapter});
      paired.insert(row);
    }
    pairs.push_back(std::move(p));
  }
  // With no partner at all (the first text lacks the chapter) the second text's chapter at the
  // chapter's reference places stands beside it, else the one of the same number.
  for (int v = 0; chapters.empty() && v <= 2; ++v) {
    // Verses 0, 1 and 2 are tried in that order until one leads to a chapter. The set is tested
    // only between rounds, so all places of one verse are taken.
    for (const VersePlace& place : ReferencePlaces(first, {b, c, v})) {
      for (const VersePlace& own : VersesAtReference(second, place)) chapters.insert({own.book, own.chapter});
    }
  }
  if (chapters.empty()) chapters.insert({b, c});

  // The second text's verses there that pair with nothing in the first, each placed after the
  // last verse whose partners come before it.
  for (const auto& [sb, sc] : chapters) {
    for (int v : second.ChapterVerseNumbers(sb, sc)) {
      const int row = second.FindRow(sb, sc, v);
      // The first test drops verses already shown in this chapter. The second looks the other way
      // and drops those with a partner anywhere in the first text, which belong beside that
      // partner and not here.
      if (paired.contains(row) || !RowsAt(first, ReferencePlaces(second, {sb, sc, v})).empty()) continue;
      // Found afresh for each verse, since an insert invalidates iterators into the vector.
      auto at = pairs.begin();
      for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        // The loop runs on to the last match instead of stopping at the first. With partners at
        // rows 10, 11 and 13, a leftover row 12 goes after the verse holding 11. Leftovers already
        // inserted carry their own row, so they count too and stay in order.
        if (!it->secondRows.empty() && it->secondRows.front() < row) at = it + 1;
      }
      // Past the first text's verses without a partner that number before it.
      while (at != pairs.end() && at->secondRows.empty() && at->verse < v) ++at;
      // A firstRow of -1 marks a verse of the second text alone, and `verse` is then in the second
      // text's numbering.
      pairs.insert(at, VersePair{v, -1, row, {row}});
    }
  }
  return pairs;
}

int PartnerRow(const Info& first, const Info& second, int firstRow) {
  // PlaceOf indexes the list unchecked, so a row out of range has to be turned away first.
  if (firstRow < 0 || firstRow >= first.GetCount_ByBible()) return -1;
  const VersePlace own = PlaceOf(first, firstRow);
  const std::vector<int> rows = PartnerRows(first, second, own.book, own.chapter, own.verse);
  return rows.empty() ? -1 : rows.front();
}

std::string PartnerText(const Info& first, const Info& second, int firstRow) {
  if (firstRow < 0 || firstRow >= first.GetCount_ByBible()) return {};
  const VersePlace own = PlaceOf(first, firstRow);
  std::string out;
  for (int row : PartnerRows(first, second, own.book, own.chapter, own.verse)) {
    if (!out.empty()) out += '\n';
    out += second.GetText(row);
  }
  return out;
}

namespace {

// Each line ends with its text's abbreviation in brackets (" (KJV)") when one is given.
std::string Paired(const Info& first, const Info* second, int b, int c, int v, std::string (Info::*text)(int) const,
                   std::string_view firstAbbreviation, std::string_view secondAbbreviation) {
  std::string out;
  // The newline goes in only when there is text already, so a first text lacking the verse leaves
  // no blank line at the top.
  auto append = [&out](const std::string& line, std::string_view abbreviation) {
    if (!out.empty()) out += '\n';
    out += line;
    if (!abbreviation.empty()) {
      out += " (";
      out += abbreviation;
      out += ')';
    }
  };
  // The member pointer chooses the form of the verse for both texts; the two public functions
  // below differ only in it. Partners are looked up even when the first text has no row.
  if (const int row = first.FindRow(b, c, v); row >= 0) append((first.*text)(row), firstAbbreviation);
  if (second) {
    for (int row : PartnerRows(first, *second, b, c, v)) append((second->*text)(row), secondAbbreviation);
  }
  return out;
}

}  // namespace

std::string PairedRealText(const Info& first, const Info* second, int b, int c, int v,
                           std::string_view firstAbbreviation, std::string_view secondAbbreviation) {
  return Paired(first, second, b, c, v, &Info::GetRealText, firstAbbreviation, secondAbbreviation);
}

std::string PairedCopyText(const Info& first, const Info* second, int b, int c, int v,
                           std::string_view firstAbbreviation, std::string_view secondAbbreviation) {
  return Paired(first, second, b, c, v, &Info::GetCopyText, firstAbbreviation, secondAbbreviation);
}

namespace {

// Only the two ends are compared, which relies on the list keeping each book's rows together.
bool RunOfOneBook(const Info& text, int firstRow, int lastRow) {
  const int count = text.GetCount_ByBible();
  if (firstRow < 0 || lastRow < firstRow || lastRow >= count) return false;
  const auto& list = text.dataList().bibleList;
  return list[static_cast<size_t>(firstRow)].book == list[static_cast<size_t>(lastRow)].book;
}

}  // namespace

std::string RangeReference(const Info& text, int firstRow, int lastRow) {
  if (!RunOfOneBook(text, firstRow, lastRow)) return {};
  const auto& list = text.dataList().bibleList;
  const Bible& a = list[static_cast<size_t>(firstRow)];
  const Bible& z = list[static_cast<size_t>(lastRow)];
  // Rows count books from 1, while GetBookName takes an index from 0.
  const std::string book = text.GetBookName(a.book - 1);
  if (firstRow == lastRow)
    return FillIn(Tr("range", "{book} {chapter}:{verse}"),
                  {{"book", book}, {"chapter", std::to_string(a.chapter)}, {"verse", std::to_string(a.verse)}});
  // Within one chapter the end needs only its verse, as in "3:16-18"; otherwise the chapter is
  // repeated, as in "3:36-4:2".
  if (a.chapter == z.chapter)
    return FillIn(Tr("range", "{book} {chapter}:{verse}-{to}"), {{"book", book},
                                                                 {"chapter", std::to_string(a.chapter)},
                                                                 {"verse", std::to_string(a.verse)},
                                                                 {"to", std::to_string(z.verse)}});
  return FillIn(Tr("range", "{book} {chapter}:{verse}-{to_chapter}:{to}"), {{"book", book},
                                                                            {"chapter", std::to_string(a.chapter)},
                                                                            {"verse", std::to_string(a.verse)},
                                                                            {"to_chapter", std::to_string(z.chapter)},
                                                                            {"to", std::to_string(z.verse)}});
}

std::string RangeCopyText(const Info& text, int firstRow, int lastRow, std::string_view abbreviation) {
  std::string out = RangeReference(text, firstRow, lastRow);
  // An empty reference means the rows failed the range test, so this return also guards the
  // unchecked indexing below.
  if (out.empty()) return out;
  if (!abbreviation.empty()) {
    out += " (";
    out += abbreviation;
    out += ')';
  }
  const auto& list = text.dataList().bibleList;
  // Verse numbers start again in a new chapter, so a run that crosses one puts the chapter on each
  // line: "3:36" is followed by "4:1", where a bare "36" and "1" would be unclear.
  const bool chapters = list[static_cast<size_t>(firstRow)].chapter != list[static_cast<size_t>(lastRow)].chapter;
  for (int row = firstRow; row <= lastRow; ++row) {
    const Bible& r = list[static_cast<size_t>(row)];
    out += '\n';
    if (chapters)
      out += FillIn(
          Tr("range", "{chapter}:{verse} {text}"),
          {{"chapter", std::to_string(r.chapter)}, {"verse", std::to_string(r.verse)}, {"text", std::string(r.text)}});
    else out += std::to_string(r.verse) + " " + std::string(r.text);
  }
  return out;
}

}  // namespace lectio::DBBible
