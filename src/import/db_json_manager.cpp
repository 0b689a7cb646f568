/*
 * Loads the Bible tables for the reader's language and answers the screens' questions about
 * counts, verse texts, book names and captions. Load fills the info objects, and the getters then
 * pick one of them by asking Current() for the language again on each call. Japanese and Korean
 * have their own verse and book name tables; any other language uses the ASV table with the
 * English key table. Load has to run again after a language change, because the getters switch
 * lists at once whether or not the new ones are filled.
 */
#include "import/db_json_manager.hpp"

#include "diagnostics/orv_debug.hpp"
#include "diagnostics/scene_instance.hpp"
#include "platform/engine/engine.hpp"
#include "store/interface_strings.hpp"
#include "store/reader_settings.hpp"

namespace lectio {
namespace {

engine::Ref<DBJsonManager> g_instance;

enum class Table { Japanese, Korean, Other };

Table Current() {
  switch (ReaderSettings::Language()) {
    case language::Japanese: return Table::Japanese;
    case language::Korean: return Table::Korean;
    default: return Table::Other;
  }
}

// `info` is touched only after a successful read, so a failed load leaves its earlier content in
// place.
template <typename Scr, typename InfoT>
bool LoadInto(InfoT& info) {
  auto data = Scr::LoadAndDeserialize();
  if (!data) return false;
  info.Setup(*data);
  return true;
}

// The tables' captions are the interface strings' own, in the table's language: Japanese or
// Korean, English for every other.
std::string Caption(std::string_view english) {
  switch (Current()) {
    case Table::Japanese: return TrIn(language::Japanese, english);
    case Table::Korean: return TrIn(language::Korean, english);
    default: return std::string(english);
  }
}

// The sign is tested before the cast, since -1 as size_t would be a huge number. A list of 3
// accepts 0 to 2, and an empty list accepts nothing.
template <typename List>
bool InRange(const List& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

DBJsonManager* DBJsonManager::Instance() { return SceneInstance(g_instance, "ERROR: Can't find the DBJsonManager"); }

// The && chain stops at the first table that fails. Tables loaded before it keep their new
// content, so false can mean a partly updated set.
bool DBJsonManager::Load() {
  switch (Current()) {
    case Table::Japanese:
      return LoadInto<DBJsonTable_ASV::ScrObj>(tableASVInfo) &&
             LoadInto<DBJsonBibleNameJapanese::ScrObj>(bibleNameJapanese) &&
             LoadInto<DBJsonBibleJapanese::ScrObj>(bibleJapanese);
    case Table::Korean:
      return LoadInto<DBJsonTable_ASV::ScrObj>(tableASVInfo) &&
             LoadInto<DBJsonBibleNameKorean::ScrObj>(bibleNameKorean) &&
             LoadInto<DBJsonBibleKorean::ScrObj>(bibleKorean);
    default:
      return LoadInto<DBJsonKeyEnglish::ScrObj>(keyEnglishInfo) && LoadInto<DBJsonTable_ASV::ScrObj>(tableASVInfo);
  }
}

int DBJsonManager::GetCount() const {
  switch (Current()) {
    case Table::Japanese: return static_cast<int>(bibleJapanese.dataList.size());
    case Table::Korean: return static_cast<int>(bibleKorean.dataList.size());
    default: return static_cast<int>(tableASVInfo.dataList.size());
  }
}

// Counts books, not verses: outside Japanese and Korean this comes from the key table, while
// GetCount reads the ASV table.
int DBJsonManager::GetCount_BookNameTable() const {
  switch (Current()) {
    case Table::Japanese: return static_cast<int>(bibleNameJapanese.dataList.size());
    case Table::Korean: return static_cast<int>(bibleNameKorean.dataList.size());
    default: return static_cast<int>(keyEnglishInfo.dataList.size());
  }
}

// The index is a row position in the verse list, and one out of range gives an empty string. The
// reference follows on a second line: chapter 1, verse 3 ends in "[  1 : 3 ]" for Japanese and
// Korean, while the default branch puts the book name first, as in "[ Genesis 1 : 3 ]".
std::string DBJsonManager::GetText(int itemDataIndex) const {
  switch (Current()) {
    case Table::Japanese: {
      if (!InRange(bibleJapanese.dataList, itemDataIndex)) return {};
      const auto& r = bibleJapanese.dataList[static_cast<size_t>(itemDataIndex)];
      return r.t + "\n[99ff00][  " + std::to_string(r.c) + " : " + std::to_string(r.v) + " ][-] ";
    }
    case Table::Korean: {
      if (!InRange(bibleKorean.dataList, itemDataIndex)) return {};
      const auto& r = bibleKorean.dataList[static_cast<size_t>(itemDataIndex)];
      return r.text + "\n[99ff00][  " + std::to_string(r.orig_chapter) + " : " + std::to_string(r.orig_verse) +
             " ][-] ";
    }
    default: {
      if (!InRange(tableASVInfo.dataList, itemDataIndex)) return {};
      const auto& r = tableASVInfo.dataList[static_cast<size_t>(itemDataIndex)];
      // The verse row holds only a book number, so the name comes from the key table; both tables
      // must be loaded for a full reference.
      return r.t + "\n[99ff00][ " + keyEnglishInfo.GetBookName(r.b) + " " + std::to_string(r.c) + " : " +
             std::to_string(r.v) + " ][-] ";
    }
  }
}

// Takes a row position counted from 0, not the book number stored in a verse row. Out of range
// gives an empty string.
std::string DBJsonManager::GetBookName_OfSelectUI(int itemDataIndex_) const {
  switch (Current()) {
    case Table::Japanese:
      return InRange(bibleNameJapanese.dataList, itemDataIndex_)
                 ? bibleNameJapanese.dataList[static_cast<size_t>(itemDataIndex_)].book_name
                 : std::string();
    case Table::Korean:
      return InRange(bibleNameKorean.dataList, itemDataIndex_)
                 ? bibleNameKorean.dataList[static_cast<size_t>(itemDataIndex_)].book_name
                 : std::string();
    default:
      return InRange(keyEnglishInfo.dataList, itemDataIndex_)
                 ? keyEnglishInfo.dataList[static_cast<size_t>(itemDataIndex_)].n
                 : std::string();
  }
}

// The English text, bracket codes included, is also what TrIn looks the caption up by, so
// rewording it here means changing the interface strings to match.
std::string DBJsonManager::GetTitle_OfSelectBookUI() { return Caption("[99ff00]S[-]elect Book"); }
std::string DBJsonManager::GetTitle_OfSelectChapterUI() { return Caption("[99ff00]S[-]elect Chapter"); }
std::string DBJsonManager::GetTitle_OfSelectVerseUI() { return Caption("[99ff00]S[-]elect Verse"); }
std::string DBJsonManager::GetClose_OfSelectUI() { return Caption("CLOSE"); }
std::string DBJsonManager::GetSelect_OfSelectUI() { return Caption("SELECT"); }
std::string DBJsonManager::GetALL_OfMainUI() { return Caption("ALL"); }

}  // namespace lectio
