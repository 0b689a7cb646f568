#include "screens/select_common/select_screen.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "screens/main/main_ui.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void SelectScreen::OnClick_Close() { gameObject().SetActive(false); }

void SelectScreen::OnEnable() {
  if (layout) layout->LayoutNow();
}

void SelectScreen::Refill() {
  if (!scrollView || scrollView->GetLastIndex() == 0) return;
  scrollView->RefreshTableView();
  ListenToList();
}

void SelectScreen::ListenToList() {
  if (!scrollView) return;
  if (!listener_)
    listener_ = ItemCustomListener([this](const ItemValue& t, const ItemValue& v) { CallBack_Event(t, v); }, this);
  scrollView->AddCustomEvent(listener_);
}

void SelectScreen::MarkCurrent(int position) {
  if (scrollView) scrollView->SetItemData(position);
}

void SelectNumberUI::Start() {
  if (lbTitle) lbTitle->SetText(Title());
  if (lbClose) lbClose->SetText(DBBibleManagerStrings::GetClose_OfSelectUI());
}

void SelectNumberUI::SetItemCount(int itemCount_) {
  if (!scrollView) return;
  const int current = CurrentNumber();
  MarkCurrent(current - 1);
  scrollView->SetItemCount(itemCount_, false);
  scrollView->JumpToIndex(0);
  // The reader's own number stands in the middle, not beyond the fold of a long grid.
  if (itemCount_ > 0 && current > 0) {
    const int perLine = scrollView->maxPerLine > 1 ? scrollView->maxPerLine : 1;
    scrollView->JumpToCentre((current - 1) / perLine);
  }
  ListenToList();
}

void SelectNumberUI::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  const auto code = ItemInt(event_type);
  const auto number = ItemInt(value);
  if (!code || *code != 0 || !number || !mianUI) return;
  mianUI->JumpToIndex(RowFor(*number));
  OnClick_Close();
}

}  // namespace lectio
