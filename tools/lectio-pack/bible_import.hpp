#pragma once
// Reads a SWORD Bible module into language-neutral records: plain verse text in reading order,
// numbered by the 66-book table, and the book names of the module's language.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "books.hpp"

namespace sword {
class SWModule;
}

namespace lectio::pack {

struct VerseRecord {
  int book;
  int chapter;
  int verse;
  std::string text;
};

struct BookNameRecord {
  const CanonBook* book;
  std::string name;
};

struct ImportStats {
  std::string versification;
  int books = 0;               // books with at least one record
  int chapters = 0;            // records with verse 1
  int verses = 0;              // records written
  int emptyVerses = 0;         // verses of the versification without text of their own
  int linkedVerses = 0;        // of those, verses that share the text of the verse before them
  int booksWithoutText = 0;    // kept as empty chapters so the numbering holds
  int missingBooks = 0;        // of the 66, not in the module's versification at all
  int leftOutBooks = 0;        // books outside the 66 that carry text
  int untranslatedNames = 0;   // book names left in English: no name of the language's own and none from the locale
};

struct ImportedBible {
  std::vector<VerseRecord> verses;
  std::vector<BookNameRecord> bookNames;  // all 66, in book order
  ImportStats stats;
};

// Collapses every run of ASCII white space to one space and trims both ends. Other spacing
// (the ideographic space some Chinese texts put before the name of God) is text and stays.
std::string NormalizeText(std::string_view text);

// What SWORD's plain filters leave of markup: tags a module wrote as character references
// (&lt;note&gt;, &lt;WAHb&gt;), which reach the text as "<note>", and the USFM divine-name marker
// "\nd " some modules carry. A note or title goes with its text, being no part of the verse; any
// other tag and the marker go alone, the words they mark stay. White space is collapsed again.
std::string StripLeftoverMarkup(std::string_view text);

// `locale` names the SWORD locale for book names; empty takes the module's language. A name in
// `bookNames` (by book number) is taken as it stands.
ImportedBible ImportBible(sword::SWModule& module, std::string locale, const std::map<int, std::string>& bookNames = {});

}  // namespace lectio::pack
