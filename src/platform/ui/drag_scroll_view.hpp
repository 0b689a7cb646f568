#pragma once
// Put next to a touch area inside a scroll view: presses, drags and wheel turns that begin on
// the object move the scroll view instead (the nearest one above when none is set).
#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"
#include "platform/ui/scroll_view.hpp"

namespace lectio::ui {

class DragScrollView : public engine::Component, public EventReceiver {
 public:
  engine::Ref<ScrollView> scrollView;

  ScrollView* target() {
    if (!scrollView) scrollView = gameObject().GetComponentInParent<ScrollView>();
    return scrollView.get();
  }

  void OnPress(bool pressed) override {
    if (ScrollView* sv = target()) sv->Press(pressed);
  }
  void OnDrag(engine::Vec2 delta) override {
    if (ScrollView* sv = target()) sv->Drag(delta);
  }
  void OnScroll(float delta) override {
    if (ScrollView* sv = target()) sv->Scroll(delta);
  }
};

}  // namespace lectio::ui
