#pragma once
// What the reader keeps in the preference store: the captioned verse ("BookIndex",
// "ChapterIndex", "VerseIndex") and the font size ("FontSize").
#include <limits>

namespace lectio {

namespace DBBible {
class Info;
}

namespace reader_store {

inline constexpr int kMinFontSize = 25, kMaxFontSize = 70;
// Until "FontSize" is first stored the verse rows and the chapter text both show this size, so
// the first A+ (to 50) shows.
inline constexpr int kDefaultFontSize = 45;

// The stored font size, within the range (stored values may be anything).
int FontSize();
// Stores and saves.
void SetFontSize(int size);

struct Position {
  int book = 1, chapter = 1, verse = 1;
};

// The stored position, 1:1:1 where nothing is stored.
Position Stored();
// Each writes one number without saving: a caller saves once for the whole verse (Save).
void SetBook(int value);
void SetChapter(int value);
void SetVerse(int value);
// Saves what was written soon, off the frame.
void Save();

// The neighbouring book, chapter or verse number, stopping at the int limits: stored numbers may
// be anything.
inline int Next(int x) { return x == std::numeric_limits<int>::max() ? x : x + 1; }
inline int Prev(int x) { return x == std::numeric_limits<int>::min() ? x : x - 1; }

struct Opening {
  int row = 0;   // the verse list's row to open at
  Position at;   // the verse of that row (the stored one on an empty text)
};

// Where the reader opens in `info` for the stored position: a position this text does not have
// (another text, or a torn older store) opens at the nearest verse it has rather than past the
// end, with a warning in the log.
Opening OpeningIn(const DBBible::Info& info);

}  // namespace reader_store
}  // namespace lectio
