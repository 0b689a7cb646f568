/*
 * Keeps a copy of the reader's settings and tells listeners which of them changed. Stale compares
 * the store's serial and revision with those of the last load; Update and, through Fresh, the
 * getters call Load when they differ. Load compares new values with the held ones and tells once
 * for each setting that changed. A setter writes the store, then its field, then tells, so a later
 * Load finds that field equal and does not tell the same change twice.
 */
#include "store/reader_model.hpp"

#include <algorithm>

#include "platform/prefs/preference_store.hpp"
#include "store/reader_settings.hpp"

namespace lectio {

using prefs::PlayerPrefs;

bool ReaderModel::Stale() const {
  // The serial is compared too, so a different store that stands at the same revision still counts
  // as stale.
  const prefs::PreferenceStore& store = PlayerPrefs::Store();
  return !loaded_ || store.serial() != storeSerial_ || store.revision() != storeRevision_;
}

const ReaderModel& ReaderModel::Fresh() const {
  // The getters are const but may load here, so merely asking for a value can run listeners.
  if (Stale()) const_cast<ReaderModel*>(this)->Load();
  return *this;
}

void ReaderModel::Update() {
  if (Stale()) Load();
}

void ReaderModel::Load() {
  // Taken before reading: a change made while reading is loaded again next frame.
  const prefs::PreferenceStore& store = PlayerPrefs::Store();
  storeSerial_ = store.serial();
  storeRevision_ = store.revision();
  const Place place{PlayerPrefs::GetInt(reader_keys::kBook.name, reader_keys::kBook.fallback),
                    PlayerPrefs::GetInt(reader_keys::kChapter.name, reader_keys::kChapter.fallback),
                    PlayerPrefs::GetInt(reader_keys::kVerse.name, reader_keys::kVerse.fallback)};
  const int menuType = ReaderSettings::MenuType();
  const int fontSize = PlayerPrefs::GetIntInRange(reader_keys::kFontSize.name, reader_keys::kFontSize.fallback,
                                                  reader_keys::kFontSize.min, reader_keys::kFontSize.max);
  const LanguageCode language = ReaderSettings::Language();
  const std::optional<LanguageCode> second = ReaderSettings::SecondLanguage();
  std::string firstText = ReaderSettings::FirstText(), secondText = ReaderSettings::SecondText();

  // Before the first load the fields hold only defaults, so differences from them are not changes
  // to tell.
  const bool first = !loaded_;
  loaded_ = true;
  // The comparisons come before the assignments, and the assignments before the first Tell, so a
  // listener that asks for another setting gets its new value.
  const bool placeChanged = place != place_, modeChanged = menuType != menuType_, fontChanged = fontSize != fontSize_;
  const bool languageChanged = language != language_;
  const bool textsChanged = second != secondLanguage_ || firstText != firstText_ || secondText != secondText_;
  place_ = place;
  menuType_ = menuType;
  fontSize_ = fontSize;
  language_ = language;
  secondLanguage_ = second;
  firstText_ = std::move(firstText);
  secondText_ = std::move(secondText);
  if (first) return;
  if (placeChanged) Tell(Setting::Place);
  if (modeChanged) Tell(Setting::ReadingMode);
  if (fontChanged) Tell(Setting::FontSize);
  if (languageChanged) Tell(Setting::Language);
  if (textsChanged) Tell(Setting::Texts);
}

void ReaderModel::SetBook(int value) {
  PlayerPrefs::SetInt(reader_keys::kBook.name, value);
  // Each of the three place setters tells on its own: going from 1 1 1 to 2 3 4, listeners hear at
  // 2 1 1, at 2 3 1 and at 2 3 4.
  if (place_.book != value) {
    place_.book = value;
    Tell(Setting::Place);
  }
}

void ReaderModel::SetChapter(int value) {
  PlayerPrefs::SetInt(reader_keys::kChapter.name, value);
  if (place_.chapter != value) {
    place_.chapter = value;
    Tell(Setting::Place);
  }
}

void ReaderModel::SetVerse(int value) {
  PlayerPrefs::SetInt(reader_keys::kVerse.name, value);
  if (place_.verse != value) {
    place_.verse = value;
    Tell(Setting::Place);
  }
}

void ReaderModel::SetMenuType(int menuType) {
  ReaderSettings::SetMenuType(menuType);
  // Read back as every reader of the key reads it (out-of-range values corrected).
  const int now = std::clamp(menuType, reader_keys::kMenuType.min, reader_keys::kMenuType.max);
  if (now == menuType_) return;
  menuType_ = now;
  Tell(Setting::ReadingMode);
}

void ReaderModel::SetFontSize(int size) {
  PlayerPrefs::SetInt(reader_keys::kFontSize.name, size);
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
  const int now = std::clamp(size, reader_keys::kFontSize.min, reader_keys::kFontSize.max);
  // The key is written before this test, so choosing the size already in force still stores it.
  if (now == fontSize_) return;
  fontSize_ = now;
  Tell(Setting::FontSize);
}

int ReaderModel::Listen(Listener listener) {
  // Ids start at 1 and are not reused after Forget, so an old id cannot remove a newer listener.
  listeners_.emplace_back(nextId_, std::move(listener));
  return nextId_++;
}

void ReaderModel::Forget(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ReaderModel::Tell(Setting setting) {
  // A listener may add or forget listeners: walk a copy.
  const auto listeners = listeners_;
  for (const auto& entry : listeners) {
    const int id = entry.first;
    // A listener forgotten by an earlier one in this round is skipped; one added in this round
    // waits for the next. The copy also keeps a function alive while it forgets itself.
    if (std::any_of(listeners_.begin(), listeners_.end(), [id](const auto& e) { return e.first == id; }))
      entry.second(setting);
  }
}

}  // namespace lectio
