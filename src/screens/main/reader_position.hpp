#pragma once
// What the reader keeps in the preference store: the captioned verse ("BookIndex",
// "ChapterIndex", "VerseIndex") and the font size ("FontSize"), kept through the ReaderModel.
#include <limits>

#include "store/reader_model.hpp"

namespace lectio {

namespace DBBible {
class Info;
}

namespace reader_store {

inline constexpr int kMinFontSize = reader_keys::kFontSize.min, kMaxFontSize = reader_keys::kFontSize.max;
inline constexpr int kDefaultFontSize = reader_keys::kFontSize.fallback;

using Position = ReaderModel::Place;

// Saves what was written soon, off the frame.
void Save();

// The neighbouring book, chapter or verse number, stopping at the int limits: stored numbers may
// be anything.
inline int Next(int x) { return x == std::numeric_limits<int>::max() ? x : x + 1; }
inline int Prev(int x) { return x == std::numeric_limits<int>::min() ? x : x - 1; }

struct Opening {
  int row = 0;  // the verse list's row to open at
  Position at;  // the verse of that row (the stored one on an empty text)
};

// Where the reader opens in `info` for the stored position `stored`: a position this text does not have
// (another text, or a torn older store) opens at the nearest verse it has rather than past the
// end, with a warning in the log.
Opening OpeningIn(const DBBible::Info& info, const Position& stored);

}  // namespace reader_store
}  // namespace lectio
