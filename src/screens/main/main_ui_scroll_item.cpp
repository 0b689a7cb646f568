#include "screens/main/main_ui_scroll_item.hpp"

#include <algorithm>
#include <cmath>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "screens/main/main_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/parallel_text.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio {

void MainUIScrollItem::Start() {
  if (lbText) {
    lbText->SetFontSize(prefs::PlayerPrefs::GetIntInRange("FontSize", MainUI::kDefaultFontSize, MainUI::kMinFontSize, MainUI::kMaxFontSize));
    lbText->autoResizeBoxCollider = true;
    lbText->ResizeCollider();
  }
  thisScrollItem = gameObject().GetComponent<UIInfiniteScrollItem>();
  if (!thisScrollItem) {
    engine::Log::Info("thisScrollItem == null");
    return;
  }
  rowListener_ = ItemNotifyCallback([this](ItemEventType t, int i) { CallBack_Event(t, i); }, this);
  customListener_ = ItemCustomListener([this](const ItemValue& t, const ItemValue& v) { CallBack_Event(t, v); }, this);
  thisScrollItem->AddEvent(rowListener_);
  thisScrollItem->AddCustomEvent(customListener_);
  RefreshScrollItem();
  Invoke([this] { Init(); }, 0.00000001f);
}

void MainUIScrollItem::RefreshScrollItem() {
  if (!lbText || !thisScrollItem) return;
  lbText->autoResizeBoxCollider = true;
  const DBBibleManager* store = DBBibleManager::Instance();
  lbText->SetText(store ? store->info.GetText(thisScrollItem->itemDataIndex) : std::string());
  if (lbSecond) {
    const bool two = store && store->hasSecond();
    lbSecond->gameObject().SetActive(two);
    if (two) lbSecond->SetText(DBBible::PartnerText(store->info, store->secondInfo, thisScrollItem->itemDataIndex));
  }
  FitTexts();
  lbText->ResizeCollider();
}

bool MainUIScrollItem::showsTwoTexts() const { return lbText && lbSecond && lbSecond->gameObject().activeSelf(); }

void MainUIScrollItem::FitTexts() {
  if (!showsTwoTexts()) return;
  auto* row = gameObject().GetComponent<ui::Widget>();
  if (!row) return;
  const float rowHeight = static_cast<float>(row->height());
  const int width = lbText->width();
  lbSecond->SetFontSize(std::max(MainUI::kMinFontSize / 2, static_cast<int>(static_cast<float>(lbText->fontSize()) * kSecondScale + 0.5f)));
  lbSecond->SetWidth(width);
  // Natural heights first: each text wrapped at the row's width at its own size.
  for (ui::Label* l : {lbText.get(), lbSecond.get()}) {
    l->SetOverflow(ui::Label::Overflow::ResizeHeight);
    l->ProcessText();
  }
  const float gap = lbSecond->text().empty() ? 0.f : static_cast<float>(lbText->fontSize()) * 0.6f;
  const float h1 = static_cast<float>(lbText->height());
  const float h2 = lbSecond->text().empty() ? 0.f : static_cast<float>(lbSecond->height());
  float top = 0, first = h1, second = h2;
  if (h1 + gap + h2 <= rowHeight) {
    top = (h1 + gap + h2) * 0.5f;
  } else {
    // Too tall together: each keeps its share of the row and shrinks its font to fit it.
    top = rowHeight * 0.5f;
    first = std::floor((rowHeight - gap) * h1 / std::max(1.f, h1 + h2));
    second = rowHeight - gap - first;
    for (auto [l, h] : {std::pair{lbText.get(), first}, std::pair{lbSecond.get(), second}}) {
      l->SetOverflow(ui::Label::Overflow::ShrinkContent);
      l->SetDimensions(width, std::max(2, static_cast<int>(h)));
    }
  }
  const engine::Vec3 at = lbText->gameObject().localPosition();
  lbText->gameObject().SetLocalPosition({at.x, std::round(top - first * 0.5f), at.z});
  lbSecond->gameObject().SetLocalPosition({at.x, std::round(top - first - gap - second * 0.5f), at.z});
  lbText->ResizeCollider();
  lbSecond->ResizeCollider();
}

void MainUIScrollItem::Init() {
  auto* widget = gameObject().GetComponent<ui::Widget>();
  if (!widget || !lbText) return;
  OrvDebug::DebugLog(std::to_string(widget->height()));
  if (showsTwoTexts()) return FitTexts();
  lbText->autoResizeBoxCollider = true;
  lbText->SetHeight(widget->height());
  lbText->ResizeCollider();
}

void MainUIScrollItem::CallBack_Event(ItemEventType event_type, int target_itemDataIndex) {
  if (thisScrollItem && event_type == ItemEventType::Start && target_itemDataIndex == thisScrollItem->itemDataIndex)
    RefreshScrollItem();
}

void MainUIScrollItem::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  if (!thisScrollItem || !lbText) return;
  const auto code = ItemInt(event_type);
  const auto size = ItemInt(value);
  if (!code || !size) return;
  if (*code == static_cast<int>(EventType::FontSizeUp)) {
    lbText->autoResizeBoxCollider = true;
    lbText->SetFontSize(*size);
    lbText->ResizeCollider();
    FitTexts();
  } else if (*code == static_cast<int>(EventType::FountSizeDown)) {
    lbText->autoResizeBoxCollider = true;
    lbText->SetFontSize(*size);
    FitTexts();
  }
}

}  // namespace lectio
