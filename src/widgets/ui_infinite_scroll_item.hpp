#pragma once
// The component on every pooled row object of a recycling list. The list fills in which data row
// the row object shows; the row sizes itself when it starts, turns touches into row notifications,
// answers grid-position queries for the screen's own row component next to it, and watches its
// visibility while the panel moves so the list can recycle it.
#include <any>
#include <functional>

#include "platform/engine/game_object.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/event_receiver.hpp"
#include "platform/ui/widget.hpp"
#include "widgets/item_events.hpp"
#include "widgets/list_toolkit.hpp"

namespace lectio {

namespace ui {
class Label;
}

class UIInfiniteScrollView;

class UIInfiniteScrollItem : public engine::Component, public ui::EventReceiver {
 public:
  using EventType = ItemEventType;

  // Scene setup: receives the list's placeholder text in diagnostic mode only; may be absent.
  engine::Ref<ui::Label> label;

  // Set by the list.
  ListToolkit* panel = nullptr;  // the list's clipping panel; visibility is tested against it
  engine::Ref<UIInfiniteScrollView> listPopulator;
  int itemNumber = 0;     // pool slot
  int itemDataIndex = 0;  // data row shown now
  int lastRealIndex = 0;  // item count of the list before division into data rows
  int lastIndex = 0;      // row count of the list at the last fill
  int maxPerLine = 1;

  // Own state.
  engine::Ref<ui::Widget> thisWidget;  // found at start
  bool isVisible = true;
  engine::Ref<ui::BoxCollider> thisCollider;  // the touch area, found at start
  EventType eventType = EventType::Start;
  bool mStarted = false;

  void Start() override;
  void Update() override;
  void OnEnable() override;

  bool verifyVisibility() const;
  void CheckVisibilty();

  // The owning list's row notification.
  void AddEvent(const ItemNotifyCallback& item_delegate);
  void DeleteEvent(const ItemNotifyCallback& item_delegate);
  void SendEvent(EventType event_type, int target_itemDataIndex);

  // The owning list's custom event.
  ItemCustomEvent* GetCustomEvent();
  void AddCustomEvent(const ItemCustomListener& listener);
  void RemoveCustomEvent(const ItemCustomListener& listener);
  void RemoveAllCustomEvent();
  void SendCustomEvent(const ItemValue& arg0, const ItemValue& arg1);
  template <typename Code>
  requires std::is_enum_v<Code>
  void SendCustomEvent(Code code, const ItemValue& arg1) { SendCustomEvent(ToItemValue(code), arg1); }

  // Grid positions: column `index` of this data row, and whether that position exists.
  bool HasRealIndex(int index) const;
  int GetRealIndexForItem(int index) const;

  const std::any* GetItemData() const;

  void SetEventType(EventType event_type) { eventType = event_type; }
  EventType GetEventType() const { return eventType; }

  // Input callbacks of the toolkit; each does nothing while the component is disabled.
  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;
  void OnSelect(bool isSelected) override;
  void OnClick() override;
  void OnDoubleClick() override;

 private:
  void Notify(EventType type);
};

// For a screen's row component next to the row's UIInfiniteScrollItem: finds that component and
// calls `onOwnRow` for every row notification about the data row it shows (Start with the new
// row, OnDestroy with the old one). `listener` keeps the subscription; it ends with `row`.
// Without the component it logs "thisScrollItem == null" and returns null.
UIInfiniteScrollItem* ListenToOwnRow(engine::Component& row, ItemNotifyCallback& listener,
                                     std::function<void(ItemEventType)> onOwnRow);

}  // namespace lectio
