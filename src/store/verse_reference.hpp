#pragma once
// A typed reference ("John 3:16", "jn3.16", "요한복음 3장 16절", "1. Kor 13,4", "Ps 23") resolved
// to a place in the text store, or a passage: ranges within and across chapters ("Jn 3:16-18",
// "Rom 8:28-9:2", "Joh 3,16-18"), chapter ranges ("Matt 5-7"), lists ("John 3:16, 18",
// "Ps 23; John 3:16", "Joh 3,16.18") and verses of one-chapter books ("Jude 3").
//
// Book names come from the store (the language's own names), from the language's table of
// names and abbreviations and from the English table; the other languages' tables are asked
// last. Tables are data: references/<Language>.txt in the data folders, one line a book:
//   43: John, Jn, Jhn
// Case, blanks and dots in a name do not matter; a name that begins only one book's names does
// too ("Genes"). The numbers follow the name: a chapter, or a chapter and a verse, separated by
// ":", ",", ".", blanks or the chapter and verse words of Korean, Chinese and Japanese. Where
// ":" separates chapter and verse, "," lists verses; where "," does (German, French), "." does.
// ";" starts another passage, of the same book unless it names one.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/language_code.hpp"

namespace lectio {

namespace DBBible {
class Info;
}

// A run of verses of one book: from chapter:verse to toChapter:toVerse. Verse 0 is the first
// verse of `chapter`, toVerse 0 the last of `toChapter`.
struct VersePassage {
  int book = 0;
  int chapter = 0, verse = 0;
  int toChapter = 0, toVerse = 0;

  bool IsVerse() const { return verse > 0 && toChapter == chapter && toVerse == verse; }
  bool IsChapters() const { return verse == 0 && toVerse == 0; }
  bool operator==(const VersePassage&) const = default;
};

struct VerseReference {
  enum class Outcome {
    NotAReference,  // not a book name followed by numbers
    Found,
    NoSuchBook,  // a known name, but the text has no such book
    NoSuchChapter,
    NoSuchVerse,
  };
  Outcome outcome = Outcome::NotAReference;
  int book = 0, chapter = 0;
  int verse = 0;  // 0: the chapter alone
  // Found: every passage named, in the order typed (book, chapter and verse above are the
  // first one's start). Otherwise book, chapter and verse name the place that is not there.
  std::vector<VersePassage> passages;
  bool found() const { return outcome == Outcome::Found; }
  bool isReference() const { return outcome != Outcome::NotAReference; }
};

// Most bytes a table file may have: a table of book names has a few hundred lines, a few KB;
// a larger file is refused with a warning.
inline constexpr uint64_t kMaxReferenceFileBytes = 256u << 10;

// The names of one language's table: (name as written, book number), in file order. Lines that
// are not "NUMBER: name, name, ..." are left out; "#" starts a comment.
std::vector<std::pair<std::string, int>> ParseReferenceTable(std::string_view text);

class ReferenceNames {
 public:
  // Adds a name unless one that compares equal is already there (earlier names win).
  void Add(std::string_view name, int book);
  // The book a name stands for: exactly, else the one book whose names it begins; 0 for none.
  // Accents count where they tell names apart (Portuguese "Jó" is Job, "Jo" John) and are
  // left out otherwise ("Giosue" is "Giosuè").
  int Find(std::string_view name) const;
  size_t size() const { return exact_.size(); }
  // The compared form of a name: case-folded, without blanks and dots; `accents` false also
  // leaves out accents and width.
  static std::string Key(std::string_view name, bool accents = true);

 private:
  static int FindIn(const std::map<std::string, int>& names, const std::string& key, bool prefix);
  std::map<std::string, int> exact_, loose_;
};

// Resolves `typed` against `store` with `names`.
VerseReference ResolveReference(std::string_view typed, const DBBible::Info& store, const ReferenceNames& names);

// The names for a store of `code`: its book names, then the language's table, the English
// table and the other tables, read from the data folders' references/ (the first folder's
// entries win). Read once per language and store.
const ReferenceNames& ReferenceNamesFor(LanguageCode code, const DBBible::Info& store);
// The folders searched for references/<Language>.txt, in order.
std::vector<std::filesystem::path> ReferenceFolders();

// "John 3:16" / "John 3" / "John 3:16-18; 4:1" in the store's own book names.
std::string ReferenceCaption(const VerseReference& ref, const DBBible::Info& store);
// The rows of the passage's verses, in reading order.
std::vector<int> PassageRows(const VersePassage& passage, const DBBible::Info& store);
// The passage as lectio-cli prints it: "B C V", "B C", "B C V-B C V" or "B C-B C".
std::string PassageLine(const VersePassage& passage);

}  // namespace lectio
