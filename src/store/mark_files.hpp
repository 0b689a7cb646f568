#pragma once
// Marks to and from files: Lectio's own JSON Lines (docs/marks-format.md) and the bookmarks XML
// the desktop readers exchange (<SwordBookmarks>, folders of <Bookmark key="John 3:16" …/>).
//
// Reading never trusts the file: a file too large, a line too long, too many lines or XML that
// is not well-formed (or declares a document type) is refused whole; a mark that names no book,
// a verse past its chapter's end or an unknown kind or colour is refused alone, with its line.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/mark_store.hpp"

namespace lectio {

inline constexpr size_t kMaxMarkFileBytes = 256u << 20;
inline constexpr size_t kMaxMarkLineBytes = 1u << 20;
inline constexpr size_t kMaxMarkLines = 500000;

enum class MarkFileFormat { Lectio, SwordBookmarks };

// The verses a range is checked against: a text in the reference numbering (null: numbers are
// checked for sense alone, books 1 to 66).
struct MarkBounds {
  const DBBible::Info* text = nullptr;
};

// "John.3.16", "John.3.16-John.3.18"; the OSIS name of a book (1 to 66), empty for none.
std::string_view OsisBook(int book);
std::string OsisRange(const VersePlace& first, const VersePlace& last);
// An English reference as the desktop readers write it: "John 3:16", "John 3:16-18".
std::string EnglishRange(const VersePlace& first, const VersePlace& last);

// A reference as either file writes it ("John.3.16-John.3.18", "John 3:16-18", "1 Jn 1:9"),
// checked against `bounds`; false with `why`.
bool ParseMarkReference(std::string_view text, const MarkBounds& bounds, VersePlace* first, VersePlace* last,
                        std::string* why);

std::string WriteMarksLectio(const std::vector<Mark>& marks);
std::string WriteMarksSword(const std::vector<Mark>& marks);

struct MarkFileRead {
  std::vector<Mark> marks;
  struct Refused {
    size_t line = 0;
    std::string reason;
  };
  std::vector<Refused> refused;
  std::vector<size_t> lines;  // the line of each read mark
  std::string error;          // the whole file refused; nothing read
};

MarkFileRead ReadMarksLectio(std::string_view text, const MarkBounds& bounds);
MarkFileRead ReadMarksSword(std::string_view text, const MarkBounds& bounds);
// By the text: XML when it starts with "<" (after blanks and a byte-order mark), else Lectio's.
MarkFileRead ReadMarks(std::string_view text, const MarkBounds& bounds, MarkFileFormat* format = nullptr);
// Reads a file of either kind, refusing what is not a regular file or is too large.
MarkFileRead ReadMarksFile(const std::filesystem::path& path, const MarkBounds& bounds,
                           MarkFileFormat* format = nullptr);

// The format a file name asks for: ".xml" the bookmarks XML, anything else Lectio's.
MarkFileFormat FormatForName(const std::filesystem::path& path);
// Writes the file whole or not at all (a temporary beside it, then renamed); false with `error`.
bool WriteMarksFile(const std::filesystem::path& path, std::string_view content, std::string* error);

// An import: every read mark merged into `store`; refused lines are counted as skipped.
struct MarkImportSummary {
  size_t added = 0, merged = 0, skipped = 0;
  std::vector<MarkFileRead::Refused> refused;
  std::string error;
};
MarkImportSummary ImportMarks(MarkStore& store, const MarkFileRead& read);

}  // namespace lectio
