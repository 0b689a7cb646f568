#pragma once
// The 66 books every language data set is numbered by, in the common Protestant order. A
// module's own versification only decides which chapters and verses a book has; the book
// number always comes from this table, so a verse key names the same book in every language.
#include <span>
#include <string_view>

namespace lectio::pack {

struct CanonBook {
  int number;                    // 1..66
  std::string_view osis;         // OSIS book identifier, e.g. "Gen"
  std::string_view testament;    // "OT" or "NT"
  std::string_view composition;  // the group a book belongs to, e.g. "Law", "Gospels"
};

std::span<const CanonBook> CanonBooks();
// Null when the OSIS identifier is not one of the 66 (deuterocanonical books and the like).
const CanonBook* FindCanonBook(std::string_view osis);

}  // namespace lectio::pack
