// The marks of the verse panel: one record each in the marks table (which also keeps the three
// stored lists), saved at once on the preference store's writer thread.
#include "diagnostics/orv_debug.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"
#include "store/verse_marks.hpp"

namespace lectio {
namespace {

void AddTo(MarkKind kind, std::string_view key, std::string_view value) {
  if (value.empty()) return;
  Mark mark;
  mark.kind = kind;
  if (MarkStore::KeyRange(value, &mark.first, &mark.last) && MarkStore::Get().Add(mark)) return;
  // Not a verse: the stored list alone keeps it, as it always did.
  MarkStore::EditList(key, std::string(value), true);
}

void DeleteFrom(MarkKind kind, std::string_view key, std::string_view value, std::string_view word) {
  if (value.empty()) return;
  OrvDebug::DebugLog(std::to_string(StringArrayPrefs::GetStringArray(key).size()) + std::string(word));
  VersePlace first, last;
  if (MarkStore::KeyRange(value, &first, &last)) {
    MarkStore::Get().RemoveAtKey(kind, value);
  } else {
    MarkStore::EditList(key, std::string(value), false);
  }
}

}  // namespace

std::vector<std::string> TextUI::GetHighLightList() { return MarkSnapshot(kKeyForHightLight)->entries(); }
std::vector<std::string> TextUI::GetUnderLineList() { return MarkSnapshot(kKeyForUnderLine)->entries(); }
std::vector<std::string> TextUI::GetBookMarkList() { return MarkSnapshot(kKeyForBookMark)->entries(); }

void TextUI::AddHightLight(std::string_view value) { AddTo(MarkKind::Highlight, kKeyForHightLight, value); }
void TextUI::AddUnderLine(std::string_view value) { AddTo(MarkKind::Underline, kKeyForUnderLine, value); }
void TextUI::AddBookMark(std::string_view value) { AddTo(MarkKind::Bookmark, kKeyForBookMark, value); }
void TextUI::DeleteHightLight(std::string_view value) {
  DeleteFrom(MarkKind::Highlight, kKeyForHightLight, value, "highlist");
}
void TextUI::DeleteUnderLine(std::string_view value) {
  DeleteFrom(MarkKind::Underline, kKeyForUnderLine, value, "underLine");
}
void TextUI::DeleteBookMark(std::string_view value) {
  DeleteFrom(MarkKind::Bookmark, kKeyForBookMark, value, "BookMark");
}

}  // namespace lectio
