/*
 * Reads and writes the reader's position and font size through PlayerPrefs, and matches a stored
 * position to the text now loaded. The position setters leave saving to the caller, while
 * SetFontSize saves at once through Save.
 */
#include "screens/main/reader_position.hpp"

#include <string>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"

namespace lectio::reader_store {

using prefs::PlayerPrefs;

int FontSize() { return PlayerPrefs::GetIntInRange("FontSize", kDefaultFontSize, kMinFontSize, kMaxFontSize); }

// The size is stored as given; the range is applied when FontSize reads it back.
void SetFontSize(int size) {
  PlayerPrefs::SetInt("FontSize", size);
  Save();
}

void Save() { PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon); }

Position Stored() {
  return {PlayerPrefs::GetInt("BookIndex", 1), PlayerPrefs::GetInt("ChapterIndex", 1), PlayerPrefs::GetInt("VerseIndex", 1)};
}

void SetBook(int value) { PlayerPrefs::SetInt("BookIndex", value); }
void SetChapter(int value) { PlayerPrefs::SetInt("ChapterIndex", value); }
void SetVerse(int value) { PlayerPrefs::SetInt("VerseIndex", value); }

// Takes the nearest row first, then compares that row's verse with the stored one to decide on the
// warning. The stored numbers are not rewritten here.
Opening OpeningIn(const DBBible::Info& info) {
  const Position stored = Stored();
  Opening out{info.GetNearestIndex(stored.book, stored.chapter, stored.verse), stored};
  // Must come before the row is read: an empty list has no element to index.
  if (info.GetCount_ByBible() <= 0) return out;
  const auto& at = info.dataList().bibleList[static_cast<size_t>(out.row)];
  if (at.book != stored.book || at.chapter != stored.chapter || at.verse != stored.verse) {
    engine::Log::Warning("Stored reading position " + std::to_string(stored.book) + ":" + std::to_string(stored.chapter) +
                         ":" + std::to_string(stored.verse) + " is not in this text; opening at " + DBBible::VerseKey(at));
  }
  out.at = {at.book, at.chapter, at.verse};
  return out;
}

}  // namespace lectio::reader_store
