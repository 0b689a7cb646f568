#pragma once
// Two texts on the same verses. Verses are paired by their key (book, chapter and verse
// numbers), never by position, so a verse one text lacks leaves its partner empty and every
// other verse stays beside its own.
#include <string>
#include <vector>

#include "store/db_bible.hpp"

namespace lectio::DBBible {

// One verse of a chapter in both texts; a row is -1 where that text lacks the verse.
struct VersePair {
  int verse = 0;
  int firstRow = -1;
  int secondRow = -1;
};

// Every verse number of chapter b:c that either text has, ascending.
std::vector<VersePair> ChapterPairs(const Info& first, const Info& second, int b, int c);

// The second text's row for the verse at `firstRow` of the first text; -1 when it has none.
int PartnerRow(const Info& first, const Info& second, int firstRow);

// The verse row form (GetText) of the second text's verse with the same key as the first
// text's row; empty when the second text lacks it.
std::string PartnerText(const Info& first, const Info& second, int firstRow);

// The copy and share text of a verse key: the first text's GetRealText, then (when `second` is
// given) the second text's on a line below. A text lacking the verse adds nothing; empty when
// neither has it.
std::string PairedRealText(const Info& first, const Info* second, int b, int c, int v);
// The same with each verse as it is copied (GetCopyText).
std::string PairedCopyText(const Info& first, const Info* second, int b, int c, int v);

}  // namespace lectio::DBBible
