#include "screens/menu/menu_ui.hpp"

#include <algorithm>

#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui_scroll_item.hpp"
#include "store/db_bible_manager.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void MenuUI::Start() {
  const DBBibleManager* store = DBBibleManager::Instance();
  // One row fewer than there are entries: the last entry is never shown.
  const int rows = store ? store->info.GetCount_ByMenu() - 1 : 0;
  // The card is as tall as its rows; laid out before the fill so the pool holds them all.
  if (listArea && scrollView) {
    listArea->FixedHeight(static_cast<float>(std::max(rows, 1)) * scrollView->itemHeight);
    if (layout) layout->LayoutNow();
  }
  if (scrollView) scrollView->SetItemCount(rows);
  ListenToList();
  if (lbTitle) lbTitle->SetText(DBBibleManagerStrings::GetTitle_OfMenuUI());
  if (lbClose) lbClose->SetText(DBBibleManagerStrings::GetClose_OfSelectUI());
}

// The list is filled once; at each later opening the rows repaint the reading mode in force.
void MenuUI::OnEnable() {
  SelectScreen::OnEnable();
  if (!started() || !scrollView) return;
  for (int d = 0; d < scrollView->GetLastIndex(); ++d) scrollView->SendEvent(ItemEventType::Start, d);
}

void MenuUI::CloseAndRefreshReader() {
  OnClick_Close();
  if (mianUI) mianUI->ReadingModeChanged();
}

void MenuUI::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  (void)value;
  const auto code = ItemInt(event_type);
  if (!code) return;
  if (*code == static_cast<int>(MenuUIScrollItem::EventType::Open_BookMarkUI)) {
    CloseAndRefreshReader();
    for (const auto& list : {BookMarkUI_V, BookMarkUI_H}) {
      if (!list) continue;
      list->gameObject().SetActive(true);
      list->OpenOnBookmarks();
    }
  } else if (*code == static_cast<int>(MenuUIScrollItem::EventType::SelectBook)) {
    CloseAndRefreshReader();
  }
}

}  // namespace lectio
