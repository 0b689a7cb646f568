/*
 * Moves the page number within its range and redraws: a button or key changes CurPage through the
 * paging helpers, ShowPage lets the derived screen fetch the text, and ShowPageText puts it on the
 * label.
 */
#include "screens/kit/paged_screen.hpp"

#include "platform/ui/label.hpp"
#include "platform/ui/scroll_view.hpp"
#include "screens/kit/page_card.hpp"
#include "screens/select_common/paging.hpp"

namespace lectio {

void PagedScreen::OnClick_NextPage() {
  if (paging::Next(CurPage, AllPage)) ShowPage();
}

void PagedScreen::OnClick_PrePage() {
  if (paging::Prev(CurPage)) ShowPage();
}

void PagedScreen::OnClick_Close() { gameObject().SetActive(false); }

void PagedScreen::ShowPageText(const std::string& text, int count, bool toTop) {
  AllPage = paging::LastPage(count, _pageCount);
  if (lbContents) {
    lbContents->autoResizeBoxCollider = true;
    lbContents->SetText(text);
    lbContents->ResizeCollider();
  }
  if (lbPageState) lbPageState->SetText(paging::State(CurPage, AllPage));
  // CurPage counts from 0 and AllPage is the last page's index: at 0 of 2 only the next button is
  // usable, at 2 only the previous one.
  SetPageButton(btPrePage, CurPage > 0);
  SetPageButton(btNextPage, CurPage < AllPage);
  if (toTop && scrollView) scrollView->ResetPosition();
}

bool PagedScreen::PageKey(const engine::KeyEvent& key) {
  if (key.ctrl) return false;
  if (key.name == "PageDown") OnClick_NextPage();
  else if (key.name == "PageUp") OnClick_PrePage();
  else return false;
  return true;
}

}  // namespace lectio
