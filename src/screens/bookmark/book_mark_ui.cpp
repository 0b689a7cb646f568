#include "screens/bookmark/book_mark_ui.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/scroll_view.hpp"
#include "store/db_bible_manager.hpp"
#include "screens/text_ui/text_ui.hpp"

namespace lectio {

// D. captions when first shown.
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
  AllPage = n > 0 ? (n - 1) / _pageCount : 0;
  if (lbContents) {
    lbContents->autoResizeBoxCollider = true;
    lbContents->SetText(store->info.GetStringByBookMarkList(CurPage, _pageCount));
    lbContents->ResizeCollider();
  }
  if (lbPageState) lbPageState->SetText(std::to_string(CurPage + 1) + " / " + std::to_string(AllPage + 1));
  if (scrollView) scrollView->ResetPosition();
}

void BookMarkUI::OnClick_NextPage() {
  if (CurPage + 1 > AllPage) return;
  ++CurPage;
  OnClick_Search();
}

void BookMarkUI::OnClick_PrePage() {
  if (CurPage - 1 < 0) return;
  --CurPage;
  OnClick_Search();
}

void BookMarkUI::OnClick_Close() { gameObject().SetActive(false); }

}  // namespace lectio
