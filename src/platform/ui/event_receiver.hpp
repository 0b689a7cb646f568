#pragma once
// Pointer events the input router delivers to the object under the pointer. A component takes
// part by deriving from EventReceiver next to engine::Component; the router calls every enabled
// receiver component of the object, in component order. Deltas are in screen pixels (y up).
#include "platform/engine/input.hpp"
#include "platform/engine/math.hpp"

namespace lectio::ui {

class EventReceiver {
 public:
  virtual ~EventReceiver() = default;

  // The pointer (mouse scheme) or the controller selection entered (true) or left the object.
  virtual void OnHover(bool /*isOver*/) {}
  // Went down on the object (true); the press ended, wherever the pointer is (false).
  virtual void OnPress(bool /*isPressed*/) {}
  // The object became the selection (true) or stopped being it (false); a press selects.
  virtual void OnSelect(bool /*isSelected*/) {}
  // Released over the pressed object without having moved beyond the click threshold.
  virtual void OnClick() {}
  // A second click on the same object soon after the first; follows that click's OnClick.
  virtual void OnDoubleClick() {}
  // Dragging the pressed object: once past the drag threshold OnDragStart, then OnDrag for every
  // move (the first carries the whole way so far), OnDragEnd when released.
  virtual void OnDragStart() {}
  virtual void OnDrag(engine::Vec2 /*delta*/) {}
  virtual void OnDragEnd() {}
  // Mouse wheel over the object; positive: away from the user.
  virtual void OnScroll(float /*delta*/) {}
  // A control the keyboard can reach with Tab and click with Enter or Space.
  virtual bool Focusable() const { return false; }
};

// The component holding the keyboard focus (UIInputRouter::SetKeyboardFocus) gets the frame's
// keys and typed text, in the order they came, before any component updates; nobody else sees
// them in that frame.
class KeyboardReceiver {
 public:
  virtual ~KeyboardReceiver() = default;
  virtual void OnKey(const engine::KeyEvent& /*key*/) {}
  virtual void OnText(const engine::TextEvent& /*text*/) {}
  // The focus came (true) or went (false).
  virtual void OnKeyboardFocus(bool /*focused*/) {}
};

}  // namespace lectio::ui
