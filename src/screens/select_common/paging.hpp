#pragma once
// Paging shared by the lists that show a fixed number of entries a page (search, bookmarks).
#include <string>

namespace lectio::paging {

// Index of the last page for `count` entries; 0 when there are none.
constexpr int LastPage(int count, int perPage) { return count > 0 ? (count - 1) / perPage : 0; }

// Steps `page` one on / one back unless that passes the last / the first page; says whether it
// moved. Each checks only the bound it moves towards, as a page left past a shrunk list still
// steps back.
inline bool Next(int& page, int last) {
  if (page + 1 > last) return false;
  ++page;
  return true;
}

inline bool Prev(int& page) {
  if (page - 1 < 0) return false;
  --page;
  return true;
}

// "current / total", both counted from 1.
inline std::string State(int page, int last) { return std::to_string(page + 1) + " / " + std::to_string(last + 1); }

}  // namespace lectio::paging
