#include "screens/bookmark/book_mark_ui.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/scroll_view.hpp"
#include "screens/select_common/paging.hpp"
#include "store/db_bible_manager.hpp"
#include "screens/text_ui/text_ui.hpp"

namespace lectio {

// Captions when first shown.
void BookMarkUI::Start() {
  if (lbTitle) lbTitle->SetText(DBBibleManager::GetTitle_OfBookMarkUI());
  if (lbClose) lbClose->SetText(DBBibleManager::GetClose_OfSelectUI());
}

// PageUp / PageDown page the list on the desktop.
void BookMarkUI::Update() {
  if (!ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) {
    if (key.ctrl) continue;
    if (key.name == "PageDown") OnClick_NextPage();
    else if (key.name == "PageUp") OnClick_PrePage();
  }
}

void BookMarkUI::OnClick_Search() {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const int n = static_cast<int>(TextUI::GetBookMarkList().size());
  AllPage = paging::LastPage(n, _pageCount);
  if (lbContents) {
    lbContents->autoResizeBoxCollider = true;
    lbContents->SetText(store->info.GetStringByBookMarkList(CurPage, _pageCount));
    lbContents->ResizeCollider();
  }
  if (lbPageState) lbPageState->SetText(paging::State(CurPage, AllPage));
  SetPageButton(btPrePage, CurPage > 0);
  SetPageButton(btNextPage, CurPage < AllPage);
  if (scrollView) scrollView->ResetPosition();
}

void BookMarkUI::OnClick_NextPage() {
  if (paging::Next(CurPage, AllPage)) OnClick_Search();
}

void BookMarkUI::OnClick_PrePage() {
  if (paging::Prev(CurPage)) OnClick_Search();
}

void BookMarkUI::OnClick_Close() { gameObject().SetActive(false); }

}  // namespace lectio
