/*
 * Ties the number grid to one chapter: Open fills it with the verse numbers the store gives, and
 * RowFor turns a chosen one into a reader row.
 */
#include "screens/select_verse/select_verse_ui.hpp"

#include "screens/main/main_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"

namespace lectio {

int SelectVerseUI::RowFor(int number) const {
  const DBBibleManager* store = DBBibleManager::Instance();
  return store ? store->info.GetIndex_ForJumpToIndex(_b, _c, number) : 0;
}

int SelectVerseUI::CurrentNumber() const { return mianUI && mianUI->_b == _b && mianUI->_c == _c ? mianUI->_v : 0; }

void SelectVerseUI::Open(int b, int c) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  gameObject().SetActive(true);
  // Set before SetNumbers, which calls CurrentNumber and so reads _b and _c.
  SetBookIndex(b);
  SetChapterIndex(c);
  SetNumbers(store->info.ChapterVerseNumbers(b, c));
}

std::string SelectVerseUI::Title() const { return DBBibleManagerStrings::GetTitle_OfSelectVerseUI(); }

}  // namespace lectio
