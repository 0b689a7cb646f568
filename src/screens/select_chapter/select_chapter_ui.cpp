/*
 * Supplies the chapter-specific parts of the shared number picker: which book it lists, which
 * verse row a number leads to, and what follows a choice.
 */
#include "screens/select_chapter/select_chapter_ui.hpp"

#include "screens/main/main_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"

namespace lectio {

int SelectChapterUI::RowFor(int number) const {
  const DBBibleManager* store = DBBibleManager::Instance();
  return store ? store->info.GetIndex_ForJumpToIndex(_b, number, 1) : 0;
}

// When the reader is in another book this gives 0, which SetItemCount turns into position -1, so
// no chapter is marked.
int SelectChapterUI::CurrentNumber() const { return mianUI && mianUI->_b == _b ? mianUI->_c : 0; }

void SelectChapterUI::ChosenThen() {
  if (mianUI) mianUI->OnClick_OpenSelectVerseUI();
}

void SelectChapterUI::Open(int b) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const int n = store->info.GetChapterCountByBook(b);
  // Activation comes first because OnEnable lays out the sheet the list is measured by; the book
  // must be set before SetItemCount, which calls CurrentNumber.
  gameObject().SetActive(true);
  SetBookIndex(b);
  SetItemCount(n);
}

std::string SelectChapterUI::Title() const { return DBBibleManagerStrings::GetTitle_OfSelectChapterUI(); }

}  // namespace lectio
