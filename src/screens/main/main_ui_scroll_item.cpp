#include "screens/main/main_ui_scroll_item.hpp"

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "screens/main/main_ui.hpp"
#include "store/db_bible_manager.hpp"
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
  lbText->ResizeCollider();
}

void MainUIScrollItem::Init() {
  auto* widget = gameObject().GetComponent<ui::Widget>();
  if (!widget || !lbText) return;
  OrvDebug::DebugLog(std::to_string(widget->height()));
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
  } else if (*code == static_cast<int>(EventType::FountSizeDown)) {
    lbText->autoResizeBoxCollider = true;
    lbText->SetFontSize(*size);
  }
}

}  // namespace lectio
