/*
 * Shows a button's state by tinting a widget and runs the click callbacks. Pointer, selection and
 * enable events pick a state; SetState works out its colour and either applies it at once or
 * starts a fade, which Update carries on frame by frame. The rest colour has to be read from the
 * widget before the first tint, so SetState and SetDefaultColor both go through Init first. Where
 * there is a touch area, SetIsEnabled switches that instead of the component, which leaves Update
 * free to run the fade.
 */
#include "platform/ui/button.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/ui_math.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

namespace {
Button* g_current = nullptr;

// Keeps the alpha of `a`, so with t = 1 SetState gets the new red, green and blue at the widget's
// own alpha.
engine::Color LerpRgb(engine::Color a, engine::Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), a.a};
}

bool Highlighted(const engine::GameObject& go) {
  const UIInputRouter* r = UIInputRouter::Current();
  return r && r->IsHighlighted(&go);
}
}  // namespace

Button* Button::current() { return g_current; }

Widget* Button::targetWidget() const {
  const engine::GameObject* t = tweenTarget ? tweenTarget.get() : &gameObject();
  return t->GetComponent<Widget>();
}

// Runs once. Any later than the first tint, it would take a hover or pressed shade for the rest
// colour.
void Button::Init() {
  if (initialised_) return;
  initialised_ = true;
  if (const Widget* w = targetWidget()) default_ = w->color();
  fromColor_ = toColor_ = default_;
  paletteSeen_ = PaletteRevision();
}

bool Button::isEnabled() const {
  if (!enabled()) return false;
  const auto* c = gameObject().GetComponent<BoxCollider>();
  return !c || c->enabled();
}

void Button::SetIsEnabled(bool on) {
  if (isEnabled() == on) return;
  if (auto* c = gameObject().GetComponent<BoxCollider>()) {
    c->SetEnabled(on);
    SetState(on ? State::Normal : State::Disabled, false);
  } else {
    SetEnabled(on);
  }
}

void Button::SetDefaultColor(engine::Color c) {
  // Without this a later Init would replace the colour set here with the widget's.
  Init();
  default_ = c;
  // A caption that knows its fill follows it.
  if (Widget* w = targetWidget())
    if (auto* caption = w->gameObject().GetComponentInChildren<Label>(); caption && caption->backdrop().a > 0)
      caption->SetBackdrop(c);
  SetState(state_, true);
}

// At rest the widget keeps the rest colour as built (a role, drawn in the palette in force);
// other states and fades are worked out in the colours drawn, so a shade of a dark palette's
// colour is a shade of what is seen.
engine::Color Button::ColorOf(State s) const {
  const engine::Color base = Themed(default_);
  // A drawn grey of 0.4 has luma 0.4, so hover gives 0.4 + 0.6 * 0.08 = 0.448 and pressed 0.4 *
  // 0.82 = 0.328. Disabled keeps its fixed colour.
  if (shadeFromDefault && (s == State::Hover || s == State::Pressed)) {
    const float luma = 0.299f * base.r + 0.587f * base.g + 0.114f * base.b;
    const engine::Color black{0, 0, 0, 1}, white{1, 1, 1, 1};
    if (s == State::Pressed) return LerpRgb(base, black, 0.18f);
    return luma < 0.5f ? LerpRgb(base, white, 0.08f) : LerpRgb(base, black, 0.07f);
  }
  switch (s) {
    case State::Normal: return default_;
    case State::Hover: return Themed(hover);
    case State::Pressed: return Themed(pressed);
    case State::Disabled: return Themed(disabledColor);
  }
  return default_;
}

void Button::SetState(State s, bool instant) {
  Init();
  state_ = s;
  Widget* w = targetWidget();
  if (!w) return;
  const engine::Color now = w->color();
  toColor_ = ColorOf(s);
  if (instant || duration <= 0) {
    blend_ = 1;
    w->SetColor(LerpRgb(now, toColor_, 1));
    return;
  }
  // Starting from the colour shown now lets a new state take over a half-finished fade without a
  // jump.
  fromColor_ = now;
  blend_ = 0;
}

void Button::Start() {
  Init();
  if (!isEnabled()) SetState(State::Disabled, true);
}

void Button::Update() {
  // A state other than rest holds a colour of the palette it was set in.
  if (paletteSeen_ != PaletteRevision() && initialised_) {
    paletteSeen_ = PaletteRevision();
    if (state_ != State::Normal) SetState(state_, true);
  }
  if (blend_ >= 1) return;
  Widget* w = targetWidget();
  if (!w) {
    blend_ = 1;
    return;
  }
  engine().RequestFrame();
  // With the default duration of 0.2 a frame of 0.05 s adds 0.25, so the fade takes about four
  // frames.
  blend_ = Clamp01(blend_ + engine().time().unscaledDeltaTime / duration);
  engine::Color c = blend_ >= 1 ? toColor_ : LerpRgb(Themed(fromColor_), Themed(toColor_), blend_);
  c.a = w->color().a;
  w->SetColor(c);
}

void Button::OnEnable() {
  if (!initialised_) return;
  const auto* c = gameObject().GetComponent<BoxCollider>();
  if (c && !c->enabled()) {
    SetState(State::Disabled, true);
  } else {
    SetState(Highlighted(gameObject()) ? State::Hover : State::Normal, true);
  }
}

void Button::OnDisable() {
  if (initialised_) SetState(State::Normal, true);
}

void Button::OnHover(bool isOver) {
  if (isEnabled()) SetState(isOver ? State::Hover : State::Normal, false);
}

void Button::OnPress(bool isPressed) {
  if (!isEnabled()) return;
  if (isPressed) {
    SetState(State::Pressed, false);
  } else {
    // Under touch the router has already let go of the pressed object here, so lifting the finger
    // leads to Normal.
    SetState(Highlighted(gameObject()) ? State::Hover : State::Normal, false);
  }
}

// A mouse or touch press also selects, right after OnPress(true); reacting to that would turn
// Pressed into Hover.
void Button::OnSelect(bool isSelected) {
  const UIInputRouter* r = UIInputRouter::Current();
  const bool controller = r && r->currentScheme() == ControlScheme::Controller;
  if (isEnabled() && (!isSelected || controller)) OnHover(isSelected);
}

void Button::OnClick() {
  if (!isEnabled()) return;
  // Kept so that a click made from inside a callback gives current() back to the outer button.
  Button* previous = g_current;
  g_current = this;
  // A callback may change the list (or destroy the button); run the ones present now.
  const auto callbacks = onClick;
  for (const auto& fn : callbacks) {
    if (fn) fn();
  }
  g_current = previous;
}

}  // namespace lectio::ui
