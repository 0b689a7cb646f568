#pragma once
// The component on every pooled row object of a recycling list. The list fills in which data row
// the row object shows; the row sizes itself when it starts, turns touches into row notifications,
// answers grid-position queries for the screen's own row component next to it, and watches its
// visibility while the panel moves so the list can recycle it.
#include <any>

#include "platform/engine/game_object.hpp"
#include "widgets/item_events.hpp"
#include "widgets/list_toolkit.hpp"

namespace lectio {

class UIInfiniteScrollView;

class UIInfiniteScrollItem : public engine::Component {
 public:
  using EventType = ItemEventType;

  // Set by the list.
  ListToolkit* panel = nullptr;  // the list's clipping panel; visibility is tested against it
  engine::Ref<UIInfiniteScrollView> listPopulator;
  int itemNumber = 0;     // pool slot
  int itemDataIndex = 0;  // data row shown now
  int lastRealIndex = 0;  // item count of the list before division into data rows
  int lastIndex = 0;      // row count of the list at the last fill
  int maxPerLine = 1;

  // Own state.
  bool thisWidget = false;  // the row object has a widget (found at start)
  bool isVisible = true;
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

  // Grid positions: column `index` of this data row, and whether that position exists.
  bool HasRealIndex(int index) const;
  int GetRealIndexForItem(int index) const;

  const std::any* GetItemData() const;

  void SetEventType(EventType event_type) { eventType = event_type; }
  EventType GetEventType() const { return eventType; }

  // Input callbacks of the toolkit; each does nothing while the component is disabled.
  void OnHover(bool isOver);
  void OnPress(bool isPressed);
  void OnSelect(bool isSelected);
  void OnClick();
  void OnDoubleClick();

 private:
  void Notify(EventType type);
};

}  // namespace lectio
