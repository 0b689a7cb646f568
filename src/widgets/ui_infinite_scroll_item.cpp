/*
 * Sizes a pooled row object to its list, reports touches on it and tells the list when it scrolls
 * out of view. While the panel has momentum, Update tests visibility, and a row that leaves the
 * view starts the list's ItemIsInvisible routine, which may give row objects new data rows. Touch
 * callbacks go through Notify into the one channel the whole list shares, and ListenToOwnRow
 * narrows that channel to a single row again. listPopulator has to be set before Start runs.
 */
#include "widgets/ui_infinite_scroll_item.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/input_router.hpp"
#include "widgets/list_math.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void UIInfiniteScrollItem::Start() {
  UIInfiniteScrollView* list = listPopulator.get();
  if (!list) {
    // Without its list the row takes no part in recycling or notifications.
    engine::Log::Error("UIInfiniteScrollItem:: listPopulator is not assigned");
    // mStarted stays false, so later enabling sends no hover notifications.
    return;
  }
  thisCollider = gameObject().GetComponent<ui::BoxCollider>();
  thisWidget = gameObject().GetComponent<ui::Widget>();
  // A drag that begins on the row scrolls the list.
  if (auto* drag = gameObject().GetComponent<ui::DragScrollView>()) drag->scrollView = list->draggablePanel.get();
  gameObject().SetLocalScale(engine::Vec3::One());
  // Only the side along the scroll direction is forced; the other keeps its own size. The widget
  // takes whole units, so a height of 73.9 becomes 73 there.
  if (list->IsVertical()) {
    if (thisCollider) thisCollider->size = {thisCollider->size.x, list->itemHeight, thisCollider->size.z};
    if (thisWidget) thisWidget->SetHeight(static_cast<int>(list->itemHeight));
  } else {
    if (thisCollider) thisCollider->size = {list->itemWidth, thisCollider->size.y, thisCollider->size.z};
    if (thisWidget) thisWidget->SetWidth(static_cast<int>(list->itemWidth));
  }
  mStarted = true;
}

void UIInfiniteScrollItem::Update() {
  UIInfiniteScrollView* list = listPopulator.get();
  if (!list || !list->toolkit()) return;
  // At rest the rows do no work; only a moving panel can carry a row out of view.
  engine::Vec3 m = list->toolkit()->CurrentMomentum();
  if (m.x != 0.0f || m.y != 0.0f) CheckVisibilty();
}

void UIInfiniteScrollItem::OnEnable() {
  // The pool activates a row object before InitListItemWithIndex sets its data row, so a hover
  // sent before Start could name the wrong row.
  if (!mStarted) return;
  const ui::UIInputRouter* router = ui::UIInputRouter::Current();
  OnHover(router && router->IsHighlighted(&gameObject()));
}

bool UIInfiniteScrollItem::verifyVisibility() const {
  if (!panel || !listPopulator) return false;
  return panel->IsRowVisible(&gameObject());
}

// Acts only on a change. isVisible begins true, so buffer rows below the view count as leaving at
// the first check: with 8 fitting rows and a buffer of 2, rows 8 and 9 each start a routine, which
// moves nothing because 9 - 10 lies before row 0. The routine gets the pool slot, as the slot
// stays the same while the data row changes.
void UIInfiniteScrollItem::CheckVisibilty() {
  UIInfiniteScrollView* list = listPopulator.get();
  if (!panel || !thisWidget || !list) return;
  bool v = verifyVisibility();
  if (v == isVisible) return;
  // Stored at once, so the next frame's check does not start a second routine for the same
  // departure.
  isVisible = v;
  if (ui::BoxCollider* c = thisCollider.get()) c->SetEnabled(v);
  // Only leaving the view recycles; coming back only restores the touch area.
  if (!v) engine().StartRoutine(this, list->ItemIsInvisible(itemNumber));
}

void UIInfiniteScrollItem::AddEvent(const ItemNotifyCallback& item_delegate) {
  if (auto* list = listPopulator.get()) list->AddEvent(item_delegate);
}

void UIInfiniteScrollItem::DeleteEvent(const ItemNotifyCallback& item_delegate) {
  if (auto* list = listPopulator.get()) list->DeleteEvent(item_delegate);
}

void UIInfiniteScrollItem::SendEvent(EventType event_type, int target_itemDataIndex) {
  if (auto* list = listPopulator.get()) list->SendEvent(event_type, target_itemDataIndex);
}

ItemCustomEvent* UIInfiniteScrollItem::GetCustomEvent() {
  auto* list = listPopulator.get();
  return list ? list->GetCustomEvent() : nullptr;
}

void UIInfiniteScrollItem::AddCustomEvent(const ItemCustomListener& listener) {
  if (auto* list = listPopulator.get()) list->AddCustomEvent(listener);
}

void UIInfiniteScrollItem::RemoveCustomEvent(const ItemCustomListener& listener) {
  if (auto* list = listPopulator.get()) list->RemoveCustomEvent(listener);
}

// The channel is shared, so this also drops the listeners of the other rows and of the screen.
void UIInfiniteScrollItem::RemoveAllCustomEvent() {
  if (auto* list = listPopulator.get()) list->RemoveAllCustomEvent();
}

void UIInfiniteScrollItem::SendCustomEvent(const ItemValue& arg0, const ItemValue& arg1) {
  if (auto* list = listPopulator.get()) list->SendCustomEvent(arg0, arg1);
}

bool UIInfiniteScrollItem::HasRealIndex(int index) const {
  // With 10 items at 3 per line, data row 3 has column 0 (position 9) but not column 1 (position
  // 10).
  return list::HasRealIndex(itemDataIndex, index, maxPerLine, lastRealIndex);
}

int UIInfiniteScrollItem::GetRealIndexForItem(int index) const {
  // A column past the line's end is held to the last one: data row 2, column 5 at 3 per line gives
  // 2 + 6 = 8.
  return list::RealIndexForItem(itemDataIndex, index, maxPerLine);
}

const std::any* UIInfiniteScrollItem::GetItemData() const {
  auto* list = listPopulator.get();
  return list ? list->GetItemData() : nullptr;
}

// The data row is read at the moment of sending, so a recycled row object reports the row it shows
// now.
void UIInfiniteScrollItem::Notify(EventType type) {
  if (!enabled()) return;
  SendEvent(type, itemDataIndex);
}

void UIInfiniteScrollItem::OnHover(bool isOver) { Notify(isOver ? EventType::OnMouseOver : EventType::OnMouseOut); }

void UIInfiniteScrollItem::OnPress(bool isPressed) { Notify(isPressed ? EventType::OnPress : EventType::OnRelease); }

void UIInfiniteScrollItem::OnSelect(bool isSelected) {
  if (!enabled()) return;
  // Losing the selection ends the hover under any control scheme, so a hover begun with a
  // controller is still closed after a switch to touch.
  if (!isSelected) {
    OnHover(false);
    return;
  }
  // A selection is a hover only when a controller moves it; a touch selects by pressing.
  const ui::UIInputRouter* router = ui::UIInputRouter::Current();
  if (router && router->currentScheme() == ui::ControlScheme::Controller) OnHover(true);
}

void UIInfiniteScrollItem::OnClick() { Notify(EventType::OnClick); }

void UIInfiniteScrollItem::OnDoubleClick() { Notify(EventType::OnDoubleClick); }

// The filter works for recycling because PrepareListItemWithIndex sends OnDestroy before it
// changes itemDataIndex and Start after: a move from row 4 to row 14 delivers both to this
// listener.
UIInfiniteScrollItem* ListenToOwnRow(engine::Component& row, ItemNotifyCallback& listener,
                                     std::function<void(ItemEventType)> onOwnRow) {
  auto* item = row.gameObject().GetComponent<UIInfiniteScrollItem>();
  if (!item) {
    engine::Log::Info("thisScrollItem == null");
    return nullptr;
  }
  engine::Ref<UIInfiniteScrollItem> self(item);
  listener = ItemNotifyCallback(
      [self, fn = std::move(onOwnRow)](ItemEventType type, int dataIndex) {
        if (self && dataIndex == self->itemDataIndex) fn(type);
      },
      &row);
  // Listeners are matched by identity, so the caller needs this same object, or a copy of it, to
  // unsubscribe through DeleteEvent.
  item->AddEvent(listener);
  return item;
}

}  // namespace lectio
