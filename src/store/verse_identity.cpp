/*
 * Translates verse places between a text's own numbering and the shared reference numbering, one
 * function for each direction. Both work from the reference code stored on each row of the text's
 * verse list.
 */
#include "store/verse_identity.hpp"

#include <algorithm>

#include "store/db_bible.hpp"

namespace lectio {

// A verse the text lacks is read in the reference numbering: a key kept from elsewhere still
// names a place.
std::vector<VersePlace> ReferencePlaces(const DBBible::Info& text, const VersePlace& own) {
  const int row = text.FindRow(own.book, own.chapter, own.verse);
  if (row < 0) return {own};
  const int32_t code = text.dataList().bibleList[static_cast<size_t>(row)].reference;
  if (code == kOwnReference) return {own};
  int32_t chapter = 0, verse = 0, count = 0;
  // kNoReference is negative, so it fails to unpack and yields an empty list, unlike a missing
  // row, which yields the place itself.
  if (!UnpackReference(code, &chapter, &verse, &count)) return {};
  std::vector<VersePlace> out;
  out.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k) out.push_back({own.book, chapter, verse + k});
  return out;
}

std::vector<VersePlace> VersesAtReference(const DBBible::Info& text, const VersePlace& reference) {
  const auto& list = text.dataList().bibleList;
  std::vector<int> rows = text.RowsReferringTo(reference.book, reference.chapter, reference.verse);
  // A row with the same numbers counts only if its code is kOwnReference; otherwise its code
  // places it elsewhere.
  if (const int row = text.FindRow(reference.book, reference.chapter, reference.verse);
      row >= 0 && list[static_cast<size_t>(row)].reference == kOwnReference) {
    rows.push_back(row);
  }
  std::vector<VersePlace> out;
  out.reserve(rows.size());
  for (int row : rows) {
    const DBBible::Bible& r = list[static_cast<size_t>(row)];
    out.push_back({r.book, r.chapter, r.verse});
  }
  // The row pushed last may be out of order, and std::unique drops only neighbouring duplicates,
  // so sorting comes first.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace lectio
