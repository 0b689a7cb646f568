#pragma once
// The toolkit's event system. Once a frame, before the components update, it turns the engine's
// raw pointer events into events on the object under the pointer (see event_receiver.hpp):
// hover, press, select, click, double click, drag and scroll. The object under the pointer is
// the topmost active touch area (BoxCollider) that contains the point and lies inside the clip of
// every enclosing clipping panel; "topmost" is the drawing order of the widget on the collider's
// object (or the lowest widget below it).
//
// Keyboard: one component (a text field) may hold the keyboard focus; it then gets every key and
// text event of the frame (see KeyboardReceiver) and, while it holds the focus, the platform is
// asked for typed text. A press anywhere outside its object, or the object going inactive,
// takes the focus away.
//
// Tab and Shift+Tab move a focus ring over the controls (Focusable receivers) of the card on top,
// or of the screen when no card is open, in reading order (rows top to bottom, each left to
// right); the arrows move it within a list or grid; Enter or Space clicks the control in the
// ring, and on a text field Tab gives it the keyboard (Tab there moves on). The ring goes when the pointer is pressed or its control goes.
// A caption whose first letter is drawn in a colour of its own ("[99ff00]S[-]earch") names its
// control's access key: Alt and that letter click the control, or, where several captions share
// the letter, move the ring from one to the next (Enter then clicks). A heading with such a letter
// stands for the first control after it.
//
// Control schemes: a pointer that moves with no button held, or a wheel, is a mouse; pointer ids
// from 1 up are touch fingers; the controller scheme is set by whoever drives navigation. Only
// the first pointer that goes down is followed until it comes up again. While a modal card is
// open (modal.hpp) only touch areas inside the topmost one are hit.
#include <string_view>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio::ui {

enum class ControlScheme : int { Mouse = 0, Touch = 1, Controller = 2 };

// Layers the toolkit puts its objects on.
inline constexpr int kLayerDefault = 0;
inline constexpr int kLayerUI = 5;
// Index of a named layer: "Default" 0, "UI" and "GUI" 5; -1 for names it does not know.
int NameToLayer(std::string_view name);

class UIInputRouter : public engine::System {
 public:
  // Registers itself with the engine for as long as it lives.
  explicit UIInputRouter(engine::Engine& engine);
  ~UIInputRouter() override;
  UIInputRouter(const UIInputRouter&) = delete;
  UIInputRouter& operator=(const UIInputRouter&) = delete;

  // The router of the current engine (most recently created first); null when there is none.
  static UIInputRouter* Current();

  // Thresholds in screen pixels; beyond the drag threshold a press becomes a drag, beyond the
  // click threshold it no longer clicks.
  float mouseDragThreshold = 4;
  float mouseClickThreshold = 10;
  float touchDragThreshold = 40;
  float touchClickThreshold = 40;
  // Longest gap (real seconds) between two clicks on one object that makes a double click.
  float doubleClickInterval = 0.35f;

  ControlScheme currentScheme() const { return scheme_; }
  void SetControlScheme(ControlScheme s);

  // Where the pointer was at its last event: world (UI world, y up) and window pixels.
  engine::Vec3 lastWorldPosition() const { return lastWorld_; }
  engine::Vec2 lastTouchPosition() const { return lastScreen_; }

  // The object under the pointer: under the mouse, under the finger while it is down, or the
  // selection in the controller scheme. Null when there is none.
  engine::GameObject* hoveredObject() const;
  engine::GameObject* pressedObject() const { return pressed_.get(); }
  engine::GameObject* selectedObject() const { return selected_.get(); }
  // Moves the selection (OnSelect false to the old one, true to the new one).
  void SetSelectedObject(engine::GameObject* obj);
  // Whether the toolkit shows `obj` highlighted: hovered by the mouse, selected by the
  // controller, or held down by a finger.
  bool IsHighlighted(const engine::GameObject* obj) const;
  // A press is down and has moved beyond the drag threshold.
  bool isDragging() const { return pressed_ && dragStarted_; }
  // A pointer is down (even when the object it pressed has gone meanwhile).
  bool pressActive() const { return pressedPointer_ >= 0; }

  // Gives the keyboard to `receiver` (a component that is also a KeyboardReceiver); null takes
  // it away. The old holder hears OnKeyboardFocus(false), the new one OnKeyboardFocus(true).
  void SetKeyboardFocus(engine::Component* receiver);
  engine::Component* keyboardFocus() const { return focus_.get(); }

  // The topmost touch area's object at a world point; null when none.
  engine::GameObject* Raycast(engine::Vec3 worldPoint) const;

  // The control in the focus ring; null while no ring shows.
  engine::GameObject* focusedControl() const { return ringTarget_.get(); }
  // The controls Tab visits now, in the order it visits them.
  std::vector<engine::GameObject*> FocusOrder() const;

  void PreUpdate() override;

 private:
  void HandleDown(const engine::PointerEvent& e, engine::Vec3 world);
  void HandleMove(const engine::PointerEvent& e, engine::Vec3 world);
  void HandleUp(const engine::PointerEvent& e, engine::Vec3 world);
  void HandleWheel(const engine::PointerEvent& e, engine::Vec3 world);
  void SetHovered(engine::GameObject* obj);
  void DeliverKeyboard();
  // Tab, Shift+Tab, Enter and Space for the focus ring; the keys it takes nobody else sees.
  void HandleFocusKeys();
  void MoveFocus(bool back);
  // An arrow key: the ring to the nearest control that way in the same list or grid; false when
  // there is none.
  bool MoveFocusWithinList(std::string_view arrow);
  // The control of `order` nearest `here` that way, of `list` unless that is null.
  static engine::GameObject* NearestToward(const std::vector<engine::GameObject*>& order,
                                           const engine::GameObject* from, engine::Vec3 here, std::string_view arrow,
                                           const engine::GameObject* list);
  // Alt+`letter`; false when no caption has that access key.
  bool AccessKey(char32_t letter);
  void ShowRing();
  void HideRing();
  float dragThreshold() const;
  float clickThreshold() const;

  engine::Engine& engine_;
  ControlScheme scheme_ = ControlScheme::Mouse;
  engine::Vec3 lastWorld_{};
  engine::Vec2 lastScreen_{};
  bool havePointer_ = false;
  engine::Ref<engine::GameObject> hovered_, pressed_, selected_;
  int pressedPointer_ = -1;
  bool dragStarted_ = false;
  bool clickAllowed_ = false;
  engine::Vec2 totalDelta_{};
  engine::Ref<engine::GameObject> lastClicked_;
  engine::Ref<engine::Component> focus_;
  double lastClickTime_ = -1;
  engine::Ref<engine::GameObject> ringTarget_, ring_;
  UIInputRouter* previous_ = nullptr;
};

// Calls `fn` on every enabled receiver component of `obj` (none when obj is null or inactive).
// Receivers that destroy objects meanwhile are safe: each one is checked before its call.
template <typename Fn>
void NotifyReceivers(engine::GameObject* obj, Fn&& fn) {
  if (!obj || obj->destroyed() || !obj->activeInHierarchy()) return;
  std::vector<engine::Ref<engine::Component>> targets;
  for (auto& c : obj->components()) {
    if (dynamic_cast<EventReceiver*>(c.get())) targets.emplace_back(c.get());
  }
  for (auto& t : targets) {
    engine::Component* c = t.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    fn(*dynamic_cast<EventReceiver*>(c));
  }
}

}  // namespace lectio::ui
