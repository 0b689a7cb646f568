#pragma once
// The row component of the verse pager: fills its label with one verse and follows font-size
// changes raised on the list's custom event. With a second text the same verse of that text
// follows under the first, smaller and quieter; the two share the row.
#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"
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
  // The second text's verse; hidden while one text is shown.
  engine::Ref<ui::Label> lbSecond;
  // Size of the second text against the first.
  static constexpr float kSecondScale = 0.8f;
  engine::Ref<UIInfiniteScrollItem> thisScrollItem;

  void Start() override;
  void RefreshScrollItem();
  void Init();
  // Lays the row out at its size (FitTexts) or a new one (FitTo): one text fills it; two are each
  // as tall as their lines, the pair centred, both shrunk in proportion when together they are
  // taller than the row.
  void FitTexts();
  void FitTo(engine::Vec2 size);
  bool showsTwoTexts() const;
  void CallBack_Event(ItemEventType event_type, int target_itemDataIndex);
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value);

 private:
  ItemNotifyCallback rowListener_;
  ItemCustomListener customListener_;
};

}  // namespace lectio
