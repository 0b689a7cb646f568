#pragma once
// The row component of the verse pager: fills its label with one verse and follows font-size
// changes raised on the list's custom event.
#include "platform/engine/game_object.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class Label;
class Widget;
}  // namespace ui
class UIInfiniteScrollItem;

class MainUIScrollItem : public engine::Component {
 public:
  enum class EventType : int { FontSizeUp = 0, FountSizeDown = 1, OpenTextUI = 2 };

  engine::Ref<ui::Label> lbText;
  engine::Ref<UIInfiniteScrollItem> thisScrollItem;

  void Start() override;
  void RefreshScrollItem();
  void Init();
  void CallBack_Event(ItemEventType event_type, int target_itemDataIndex);
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value);

 private:
  ItemNotifyCallback rowListener_;
  ItemCustomListener customListener_;
};

}  // namespace lectio
