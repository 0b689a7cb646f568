// The mark lists: one preference key each, changed by an edit that the store applies again to
// the list the file holds when it saves, and saved at once on the store's writer thread.
#include <algorithm>

#include "diagnostics/orv_debug.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/verse_marks.hpp"

namespace lectio {
namespace {

// The edit owns a copy of the key, because the store may run it again when it saves, after the
// caller's text is gone. A key already in the list is added a second time, and then takes two
// deletions to go.
void AddTo(std::string_view key, std::string_view value) {
  if (value.empty()) return;
  StringArrayPrefs::EditStringArray(key, [value = std::string(value)](std::vector<std::string>& list) {
    list.push_back(value);
    // Drops from the front, where the oldest entries are. A stored list that was already too long
    // loses its whole excess here, not just one entry.
    if (list.size() > kMaxMarks) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - kMaxMarks));
  });
  // Comes after the edit, so that the save includes it.
  prefs::PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
}

// The word serves only the log line, which gives the entry count before the removal.
void DeleteFrom(std::string_view key, std::string_view value, std::string_view word) {
  if (value.empty()) return;
  OrvDebug::DebugLog(std::to_string(StringArrayPrefs::GetStringArray(key).size()) + std::string(word));
  StringArrayPrefs::EditStringArray(key, [value = std::string(value)](std::vector<std::string>& list) {
    // The check against end() matters: erasing end() is undefined, and an absent key must leave
    // the list as it is.
    if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
  });
  prefs::PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Now);
}

}  // namespace

std::vector<std::string> TextUI::GetHighLightList() { return MarkSnapshot(kKeyForHightLight)->entries(); }
std::vector<std::string> TextUI::GetUnderLineList() { return MarkSnapshot(kKeyForUnderLine)->entries(); }
std::vector<std::string> TextUI::GetBookMarkList() { return MarkSnapshot(kKeyForBookMark)->entries(); }

void TextUI::AddHightLight(std::string_view value) { AddTo(kKeyForHightLight, value); }
void TextUI::AddUnderLine(std::string_view value) { AddTo(kKeyForUnderLine, value); }
void TextUI::AddBookMark(std::string_view value) { AddTo(kKeyForBookMark, value); }
void TextUI::DeleteHightLight(std::string_view value) { DeleteFrom(kKeyForHightLight, value, "highlist"); }
void TextUI::DeleteUnderLine(std::string_view value) { DeleteFrom(kKeyForUnderLine, value, "underLine"); }
void TextUI::DeleteBookMark(std::string_view value) { DeleteFrom(kKeyForBookMark, value, "BookMark"); }

}  // namespace lectio
