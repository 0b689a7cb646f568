/*
 * Forwards the recycling list's requests to the scroll view, panel, table, centring component and
 * sizing widget that the list's fields name at the time of the call. The scroll view leads to the
 * panel, and both may be absent: a command then does nothing and a query gives a neutral value, so
 * the list's fill and layout passes need no checks of their own. The sizing widget alone is
 * created here on demand and stored back in the list.
 */
#include "widgets/list_toolkit_binding.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/panel.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

ui::ScrollView* ListToolkitBinding::scroll() const { return list_.draggablePanel.get(); }

ui::Panel* ListToolkitBinding::panel() const {
  ui::ScrollView* sv = scroll();
  return sv ? sv->panel() : nullptr;
}

ListMovement ListToolkitBinding::Movement() const {
  ui::ScrollView* sv = scroll();
  // The list derives its row offsets from this answer in Awake, and Vertical is also what it
  // assumes without a toolkit.
  return sv ? sv->movement : ListMovement::Vertical;
}

bool ListToolkitBinding::HasClipping() const { return panel() != nullptr; }

Vec2 ListToolkitBinding::VisibleSize() const {
  // This size decides how many rows the pool needs: 800 units at 100 a row fit 8.
  if (ui::Panel* p = panel()) return p->GetViewSize();
  const engine::Device& d = list_.engine().device();
  return {static_cast<float>(d.screenWidth), static_cast<float>(d.screenHeight)};
}

Vec3 ListToolkitBinding::ClipCentreWorld() const {
  ui::Panel* p = panel();
  // A zero vector is no real centre, so GetCurPollIndex asks HasClipping first.
  if (!p) return {};
  const auto corners = p->worldCorners();
  // Corners 0 and 2 are diagonal opposites, so half their sum is the centre: (0, 0) and (4, 6)
  // give (2, 3).
  return (corners[0] + corners[2]) * 0.5f;
}

Vec3 ListToolkitBinding::CurrentMomentum() const {
  ui::ScrollView* sv = scroll();
  return sv ? sv->currentMomentum() : Vec3{};
}

float ListToolkitBinding::MomentumAmount() const {
  ui::ScrollView* sv = scroll();
  return sv ? sv->momentumAmount : 0.0f;
}

void ListToolkitBinding::ClearDragAmount() {
  if (ui::ScrollView* sv = scroll()) sv->SetDragAmount(0, 0, false);
}

void ListToolkitBinding::ResetPosition() {
  ui::ScrollView* sv = scroll();
  if (!sv) return;
  sv->contentPivot = ui::Pivot::TopLeft;
  sv->ResetPosition();
}

void ListToolkitBinding::MoveRelative(Vec3 delta) {
  if (ui::ScrollView* sv = scroll()) sv->MoveRelative(delta);
}

void ListToolkitBinding::SetDragHandlers(ListDragHandlers handlers) {
  ui::ScrollView* sv = scroll();
  if (!sv) return;
  sv->onDragStarted = std::move(handlers.onDragStarted);
  sv->onDragFinished = std::move(handlers.onDragFinished);
  sv->onStoppedMoving = std::move(handlers.onStoppedMoving);
  sv->onMomentumMove = std::move(handlers.onMomentumMove);
}

GameObject* ListToolkitBinding::TableObject() const {
  ui::Table* t = list_.table.get();
  return t ? &t->gameObject() : nullptr;
}

void ListToolkitBinding::RepositionTable() {
  if (ui::Table* t = list_.table.get()) t->Reposition();
}

GameObject* ListToolkitBinding::CentreObject() const {
  ui::CenterOnChild* c = list_.centOnChild.get();
  return c ? &c->gameObject() : nullptr;
}

void ListToolkitBinding::CentreOn(GameObject* row) {
  if (ui::CenterOnChild* c = list_.centOnChild.get()) c->CenterOn(row);
}

void ListToolkitBinding::SizeContent(int width, int height) {
  // Runs until a widget exists; later layout passes only resize it. Without a table there is no
  // object to carry it, and the size is dropped.
  if (!list_.widget) {
    ui::Table* t = list_.table.get();
    if (!t) return;
    GameObject& host = t->gameObject();
    ui::Widget* w = host.AddComponent<ui::Widget>();
    w->SetPivot(t->pivot);
    host.SetLocalScale(Vec3::One());
    list_.widget = w;
  }
  list_.widget->SetDimensions(width, height);
}

bool ListToolkitBinding::IsRowVisible(GameObject* row) const {
  ui::Panel* p = panel();
  auto* item = row ? row->GetComponent<UIInfiniteScrollItem>() : nullptr;
  ui::Widget* w = item ? item->thisWidget.get() : nullptr;
  // A row that has not started yet has no thisWidget, so its object is searched instead.
  if (!w && row) w = row->GetComponent<ui::Widget>();
  return p && w && p->IsVisible(*w);
}

}  // namespace lectio
