#pragma once
// A typed reference ("John 3:16", "jn3.16", "요한복음 3장 16절", "1. Kor 13,4", "Ps 23") resolved
// to a place in the text store.
//
// Book names come from the store (the language's own names), from the language's table of
// names and abbreviations and from the English table; the other languages' tables are asked
// last. Tables are data: references/<Language>.txt in the data folders, one line a book:
//   43: John, Jn, Jhn
// Case, blanks and dots in a name do not matter; a name that begins only one book's names does
// too ("Genes"). The numbers follow the name: a chapter, or a chapter and a verse, separated by
// ":", ",", ".", blanks or the chapter and verse words of Korean, Chinese and Japanese.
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

struct VerseReference {
  enum class Outcome {
    NotAReference,  // not a book name followed by numbers
    Found,
    NoSuchBook,     // a known name, but the text has no such book
    NoSuchChapter,
    NoSuchVerse,
  };
  Outcome outcome = Outcome::NotAReference;
  int book = 0, chapter = 0;
  int verse = 0;  // 0: the chapter alone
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
  int Find(std::string_view name) const;
  size_t size() const { return exact_.size(); }
  // The compared form of a name: case-folded, without blanks and dots.
  static std::string Key(std::string_view name);

 private:
  std::map<std::string, int> exact_;
};

// Resolves `typed` against `store` with `names`.
VerseReference ResolveReference(std::string_view typed, const DBBible::Info& store, const ReferenceNames& names);

// The names for a store of `code`: its book names, then the language's table, the English
// table and the other tables, read from the data folders' references/ (the first folder's
// entries win). Read once per language and store.
const ReferenceNames& ReferenceNamesFor(LanguageCode code, const DBBible::Info& store);
// The folders searched for references/<Language>.txt, in order.
std::vector<std::filesystem::path> ReferenceFolders();

// "John 3:16" / "John 3" in the store's own book name.
std::string ReferenceCaption(const VerseReference& ref, const DBBible::Info& store);

}  // namespace lectio
