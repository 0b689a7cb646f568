/*
 * Chooses the row the reader opens at and queues preference saves. A stored position missing from
 * the text is replaced only in the result; the store is not rewritten here.
 */
#include "screens/main/reader_position.hpp"

#include <string>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"

namespace lectio::reader_store {

using prefs::PlayerPrefs;

void Save() { PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon); }

Opening OpeningIn(const DBBible::Info& info, const Position& stored) {
  Opening out{info.GetNearestIndex(stored.book, stored.chapter, stored.verse), stored};
  // An empty text has no row to look up, so the stored position is returned unchanged.
  if (info.GetCount_ByBible() <= 0) return out;
  const auto& at = info.dataList().bibleList[static_cast<size_t>(out.row)];
  if (at.book != stored.book || at.chapter != stored.chapter || at.verse != stored.verse) {
    engine::Log::Warning("Stored reading position " + std::to_string(stored.book) + ":" +
                         std::to_string(stored.chapter) + ":" + std::to_string(stored.verse) +
                         " is not in this text; opening at " + DBBible::VerseKey(at));
  }
  // Taken from the row itself, so that row and position name the same verse.
  out.at = {at.book, at.chapter, at.verse};
  return out;
}

}  // namespace lectio::reader_store
