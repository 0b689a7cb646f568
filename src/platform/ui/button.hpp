#pragma once
// A button: calls its onClick callbacks when clicked and tints the widget of its target object
// (its own object unless set) while hovered, pressed or disabled. The tint blends the colour
// over `duration`; it changes red, green and blue only, so the widget's alpha stays the
// caller's. Disabling the button switches its touch area off.
#include <functional>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"
#include "platform/ui/theme.hpp"

namespace lectio::ui {

class Widget;

class Button : public engine::Component, public EventReceiver {
 public:
  enum class State { Normal, Hover, Pressed, Disabled };

  engine::Ref<engine::GameObject> tweenTarget;
  engine::Color hover = kLightPalette.hover;
  engine::Color pressed = kLightPalette.pressed;
  engine::Color disabledColor = kLightPalette.disabled;
  float duration = 0.2f;
  // Hover and press shade the rest colour instead of using the fixed colours above: hover
  // lightens a dark colour and darkens a light one a little, press darkens. A caption drawn on
  // the button keeps its contrast in every state, whatever the button's fill.
  bool shadeFromDefault = false;
  std::vector<std::function<void()>> onClick;

  // The button being clicked while its callbacks run; null otherwise.
  static Button* current();

  // Component enabled and its touch area (if any) on.
  bool isEnabled() const;
  void SetIsEnabled(bool on);
  State state() const { return state_; }
  // The colour the target has at rest; taken from the target's widget when the button starts.
  engine::Color defaultColor() const { return default_; }
  void SetDefaultColor(engine::Color c);
  // Jumps (instant) or blends to the state's colour.
  void SetState(State s, bool instant);

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  void OnHover(bool isOver) override;
  void OnPress(bool isPressed) override;
  void OnSelect(bool isSelected) override;
  void OnClick() override;
  bool Focusable() const override { return true; }

 private:
  Widget* targetWidget() const;
  engine::Color ColorOf(State s) const;
  void Init();

  State state_ = State::Normal;
  engine::Color default_{};
  engine::Color fromColor_{}, toColor_{};
  float blend_ = 1;
  uint64_t paletteSeen_ = 0;
  bool initialised_ = false;
};

}  // namespace lectio::ui
