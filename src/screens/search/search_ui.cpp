#include "screens/search/search_ui.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/select_common/paging.hpp"
#include "store/db_bible_manager.hpp"

namespace lectio {

// E. captions when first shown; the keyword field holds the prompt until it takes focus.
void SearchUI::Start() {
  if (lbTitle) lbTitle->SetText(DBBibleManager::GetTitle_OfSearchUI());
  if (lbClose) lbClose->SetText(DBBibleManager::GetClose_OfSelectUI());
  if (lbKeywordForSearch) lbKeywordForSearch->ShowPrompt(DBBibleManager::GetTitle_OfSearchKeyUI());
}

// Desktop habits; while the keyword field has the keyboard these keys are its own.
void SearchUI::Update() {
  if (!ui::Modal::TakesInput(gameObject())) return;
  for (const auto& key : engine().input().keys()) {
    if (key.ctrl && key.name == "F") FocusKeyword();
    else if (key.ctrl) continue;
    else if (key.name == "PageDown") OnClick_NextPage();
    else if (key.name == "PageUp") OnClick_PrePage();
  }
}

void SearchUI::OnClick_Search() {
  CurPage = 0;
  SearchKeyword();
}

void SearchUI::OnClick_Search2() {
  CurPage = 0;
  SearchKeyword2();
}

void SearchUI::SearchKeyword() { Search(true); }
void SearchUI::SearchKeyword2() { Search(false); }

void SearchUI::Search(bool toTop) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store) return;
  const std::string keyword = lbKeywordForSearch ? lbKeywordForSearch->text() : std::string();
  const int count = store->info.GetCountBySearchKeyword(keyword);
  AllPage = paging::LastPage(count, _pageCount);
  if (lbContents) {
    lbContents->autoResizeBoxCollider = true;
    lbContents->SetText(store->info.GetStringBySearchKeyword(CurPage, _pageCount, keyword));
    lbContents->ResizeCollider();
  }
  if (lbPageState) lbPageState->SetText(paging::State(CurPage, AllPage));
  if (toTop && scrollView) scrollView->ResetPosition();
}

void SearchUI::OnClick_NextPage() {
  if (paging::Next(CurPage, AllPage)) SearchKeyword();
}

void SearchUI::OnClick_PrePage() {
  if (paging::Prev(CurPage)) SearchKeyword();
}

void SearchUI::OnClick_Close() {
  if (lbKeywordForSearch) lbKeywordForSearch->Blur();
  gameObject().SetActive(false);
}

void SearchUI::Open() {
  OnClick_Search();
  gameObject().SetActive(true);
  FocusKeyword();
}

void SearchUI::FocusKeyword() {
  if (!lbKeywordForSearch) return;
  gameObject().SetActive(true);
  lbKeywordForSearch->Focus();
}

}  // namespace lectio
