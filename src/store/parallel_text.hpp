#pragma once
// Two texts on the same verses. Verses are paired by their reference places (the verse identity
// across numbering systems), never by position or by number alone: the Synodal Psalm 22:1
// stands beside the KJV's Psalm 23:1. A verse the other text lacks leaves its partner empty; a
// verse that covers two of the other's shows both.
#include <string>
#include <string_view>
#include <vector>

#include "store/db_bible.hpp"

namespace lectio::DBBible {

// One verse of a chapter in both texts: the first text's row (-1 where it lacks the verse) and
// the second text's rows beside it, ascending (empty where it has none). `secondRow` is the
// first of them or -1.
struct VersePair {
  int verse = 0;
  int firstRow = -1;
  int secondRow = -1;
  std::vector<int> secondRows;
};

// Every verse of the first text's chapter b:c with its partners, in verse order; between them,
// where they stand in the second text, the second text's verses beside that chapter's partners
// that have no partner in the first text at all (`verse` is then their own number).
std::vector<VersePair> ChapterPairs(const Info& first, const Info& second, int b, int c);

// The second text's rows beside the first text's verse b:c:v (its own numbering), ascending;
// a verse the first text lacks is taken at its reference place.
std::vector<int> PartnerRows(const Info& first, const Info& second, int b, int c, int v);
// The first partner of the verse at `firstRow` of the first text; -1 when it has none.
int PartnerRow(const Info& first, const Info& second, int firstRow);

// The verse row form (GetText) of the second text's partners of the first text's row, one a
// line; empty when the second text has none.
std::string PartnerText(const Info& first, const Info& second, int firstRow);

// The copy and share text of a verse key: the first text's GetRealText, then (when `second` is
// given) its partners' in the second text, each on a line below. A text lacking the verse adds
// nothing; empty when neither has it. Each line ends with its text's abbreviation in brackets
// (" (KJV)") when one is given, so a reader of the copy knows the translation.
std::string PairedRealText(const Info& first, const Info* second, int b, int c, int v,
                           std::string_view firstAbbreviation = {}, std::string_view secondAbbreviation = {});
// The same with each verse as it is copied (GetCopyText).
std::string PairedCopyText(const Info& first, const Info* second, int b, int c, int v,
                           std::string_view firstAbbreviation = {}, std::string_view secondAbbreviation = {});

// A run of verses of one text, rows `firstRow` to `lastRow` of its verse list (one book): its
// reference as readers write one ("John 3:16-18", "John 3:36-4:2"), empty when the rows are not
// such a run.
std::string RangeReference(const Info& text, int firstRow, int lastRow);
// The copy and share text of such a run: its reference with the text's abbreviation in
// brackets ("John 3:16-18 (KJV)"), then each verse on a line of its own under its number (with
// its chapter when the run crosses one).
std::string RangeCopyText(const Info& text, int firstRow, int lastRow, std::string_view abbreviation = {});

}  // namespace lectio::DBBible
