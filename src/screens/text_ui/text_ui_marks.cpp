// The mark lists: read-modify-write of one preference key each, forced to disk after every change.
#include <algorithm>

#include "diagnostics/orv_debug.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/verse_marks.hpp"

namespace lectio {
namespace {

void AddTo(std::string_view key, std::string_view value) {
  if (value.empty()) return;
  std::vector<std::string> list = StringArrayPrefs::GetStringArray(key);
  list.emplace_back(value);
  if (list.size() > kMaxMarks) list.erase(list.begin(), list.begin() + static_cast<long>(list.size() - kMaxMarks));
  StringArrayPrefs::SetStringArray(key, list);
  prefs::PlayerPrefs::Save();
}

void DeleteFrom(std::string_view key, std::string_view value, std::string_view word) {
  if (value.empty()) return;
  std::vector<std::string> list = StringArrayPrefs::GetStringArray(key);
  OrvDebug::DebugLog(std::to_string(list.size()) + std::string(word));
  if (auto it = std::find(list.begin(), list.end(), value); it != list.end()) list.erase(it);
  StringArrayPrefs::SetStringArray(key, list);
  prefs::PlayerPrefs::Save();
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
