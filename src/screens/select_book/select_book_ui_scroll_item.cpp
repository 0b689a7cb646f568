/*
 * Shows a book's name on a recycled list row and, when tapped, sends the list the verse row where
 * that book starts.
 */
#include "screens/select_book/select_book_ui_scroll_item.hpp"

#include "platform/ui/label.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio {

void SelectBookUIScrollItem::Refresh() {
  if (!thisScrollItem) return;
  const int position = thisScrollItem->itemDataIndex;
  const DBBibleManager* store = DBBibleManager::Instance();
  // Without a store the name is cleared, so a reused row does not keep the previous book's name.
  if (lbText) lbText->SetText(store ? store->info.GetBookName(position) : std::string());
  if (lbSelectText) lbSelectText->SetText(DBBibleManagerStrings::GetSelect_OfSelectUI());
  ShowCurrent(button.get(), lbText.get(), lbSelectText.get(), look, CurrentPosition(thisScrollItem.get()) == position,
              FoundPosition(thisScrollItem.get()) == position);
}

void SelectBookUIScrollItem::OnClick_SelectBook() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!thisScrollItem || !store) return;
  // The data index counts from 0 but the lookup takes book numbers from 1: index 0 asks for book
  // 1, chapter 1, verse 1.
  const int row = store->info.GetIndex_ForJumpToIndex(thisScrollItem->itemDataIndex + 1, 1, 1);
  thisScrollItem->SendCustomEvent(EventType::SelectBook, ItemValue(row));
}

}  // namespace lectio
