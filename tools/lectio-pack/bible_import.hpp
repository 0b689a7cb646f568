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
  // Its places in the reference numbering (the KJV's), coded as store/verse_identity.hpp says.
  int reference = 0;
  // The heading over the verse in the Psalms: a psalm's title (on its first verse) or a stanza's
  // letter; no part of the verse's text.
  std::string title = {};
};

struct BookNameRecord {
  const CanonBook* book;
  std::string name;
};

struct ImportStats {
  std::string versification;
  int books = 0;              // books with at least one record
  int chapters = 0;           // records with verse 1
  int verses = 0;             // records written
  int emptyVerses = 0;        // verses of the versification without text of their own
  int linkedVerses = 0;       // of those, verses that share the text of the verse before them
  int booksWithoutText = 0;   // kept as empty chapters so the numbering holds
  int missingBooks = 0;       // of the 66, not in the module's versification at all
  int leftOutBooks = 0;       // books outside the 66 that carry text
  int untranslatedNames = 0;  // book names left in English: no name of the language's own and none from the locale
  int renumberedVerses = 0;   // verses whose first reference place is not their own number
  int unplacedVerses = 0;     // of those, verses the reference numbering has no place for
  int psalmTitles = 0;        // psalm titles and stanza letters the module marks, kept apart from the verses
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

// What some modules get wrong in their text, put right: a verse holding only the placeholder
// letter "a" is empty; C1 control characters (Windows-1252 punctuation read as Latin-1) are the
// punctuation they stood for, U+0096 between two words the hyphen ("Jésus-Christ"); libsword's
// asterisks around a small-type note ("* [セラ *") and a brace left open between two CJK
// characters ("八十{歳") go; in a Chinese
// text (`chinese`) the word-segmentation spaces between Han characters go, as no Chinese reader
// writes them.
std::string RepairText(std::string_view text, bool chinese);

// The markup inside the title element that opens a psalm verse's raw entry (before any of the
// verse's words): one marked as the psalm's title (type="psalm"), as a heading before the verse
// (subType="x-preverse"), or an untyped one inside the pre-verse milestone (the letter over a
// stanza of Psalm 119). Empty when the entry opens with none, or with an editor's heading.
std::string_view PsalmTitleMarkup(std::string_view raw);

// The reference code (store/verse_identity.hpp) of verse chapter:verse of book `osis` in the
// versification `system`, by libsword's mapping to the KJV's: the run of KJV verses it maps to,
// cut to the verses the KJV has (verse 0 being a psalm's title), none when the mapping leaves
// the book or the KJV has none of them.
int ReferenceCode(const std::string& system, const char* osis, int chapter, int verse);
// The code of a record that also takes in the verse coded `next` (a verse bridged with it):
// the run grows when `next` continues it; otherwise it stays as it was.
int JoinReference(int code, int next, int chapter, int verse, int nextVerse);

// Counts the verses numbered unlike the KJV into the stats, again after their codes changed.
void CountRenumbered(ImportedBible& bible);

// `locale` names the SWORD locale for book names; empty takes the module's language. A name in
// `bookNames` (by book number) is taken as it stands.
ImportedBible ImportBible(sword::SWModule& module, std::string locale,
                          const std::map<int, std::string>& bookNames = {});

}  // namespace lectio::pack
