#pragma once
// The places the reader jumped to, as a browser keeps its pages: every jump is recorded (the
// place left and the place reached), back and forward walk the list, a new jump drops what lay
// ahead, and the last 100 are kept in the preference store ("History", verse keys "b|c|v"
// joined by ';', and "HistoryIndex", the entry shown).
#include <string>
#include <vector>

namespace lectio::reader_history {

inline constexpr int kMaxPlaces = 100;

struct History {
  std::vector<std::string> places;  // oldest first
  int at = -1;                      // the entry shown; -1 while empty
};

History Stored();
// A jump from the place `from` (where the reader stood, steps since the last jump included) to
// `to`; nothing when they are the same or `to` is already the entry shown (both screen sets
// report one jump).
void Record(const std::string& from, const std::string& to);
// The place before (after) the one shown, standing at `current`; empty at the list's end.
std::string Back(const std::string& current);
std::string Forward(const std::string& current);

}  // namespace lectio::reader_history
