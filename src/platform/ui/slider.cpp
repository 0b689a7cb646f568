/*
 * Converts between a point on the track and a value from 0 to 1. A press or drag takes the
 * router's last world position through WorldToValue into SetValue, which snaps it, stores it,
 * redraws and then runs the callbacks. ForceUpdate goes the other way, from value to foreground
 * size and thumb position. Both directions measure along TrackCorners, so thumb and touch agree.
 * The foreground's full size has to be captured before the first redraw shrinks it.
 */
#include "platform/ui/slider.hpp"

#include <cmath>

#include "platform/ui/input_router.hpp"
#include "platform/ui/ui_math.hpp"

namespace lectio::ui {

using engine::Vec3;

namespace {
Slider* g_current = nullptr;
bool Horizontal(Slider::FillDirection d) {
  return d == Slider::FillDirection::LeftToRight || d == Slider::FillDirection::RightToLeft;
}
bool Inverted(Slider::FillDirection d) {
  return d == Slider::FillDirection::RightToLeft || d == Slider::FillDirection::TopToBottom;
}
}  // namespace

Slider* Slider::current() { return g_current; }

void Slider::CaptureFullSize() {
  // Measured once only: after a redraw localSize() is the shortened length, and taking it again
  // would shrink the slider step by step.
  if (haveFullSize_ || !foregroundWidget) return;
  fullSize_ = foregroundWidget->localSize();
  haveFullSize_ = true;
}

void Slider::Start() {
  CaptureFullSize();
  ForceUpdate();
}

float Slider::Snap(float v) const {
  v = Clamp01(v);
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    // With 5 steps there are 4 intervals: 0.6 * 4 = 2.4 rounds to 2, giving 0.5.
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Slider::SetValue(float v) {
  v = Snap(v);
  if (v == value_) return;
  value_ = v;
  ForceUpdate();
  // A callback may set another slider, so the outer one is put back afterwards instead of null.
  Slider* previous = g_current;
  g_current = this;
  // Iterates over a copy, so a callback can add or remove entries in onChange without invalidating
  // the loop.
  const auto callbacks = onChange;
  for (const auto& fn : callbacks) {
    if (fn) fn();
  }
  g_current = previous;
}

std::array<Vec3, 4> Slider::TrackCorners() const {
  if (backgroundWidget) return backgroundWidget->worldCorners();
  // The foreground is passed over here because its present corners shrink with the value; its
  // full-length rectangle is rebuilt below.
  if (const auto* own = gameObject().GetComponent<Widget>(); own && own != foregroundWidget.get())
    return own->worldCorners();
  if (foregroundWidget) {
    // The foreground's rectangle at full length.
    const Widget& fg = *foregroundWidget;
    const engine::Vec2 size = haveFullSize_ ? fullSize_ : fg.localSize();
    const engine::Vec2 po = fg.pivotOffset();
    const float x0 = -po.x * size.x, y0 = -po.y * size.y;
    const engine::GameObject& go = fg.gameObject();
    return {go.TransformPoint({x0, y0, 0}), go.TransformPoint({x0, y0 + size.y, 0}),
            go.TransformPoint({x0 + size.x, y0 + size.y, 0}), go.TransformPoint({x0 + size.x, y0, 0})};
  }
  const Vec3 p = gameObject().worldPosition();
  return {p, p, p, p};
}

float Slider::WorldToValue(Vec3 p) const {
  const auto c = TrackCorners();
  float t;
  if (Horizontal(fillDirection)) {
    const float w = c[2].x - c[0].x;
    t = w != 0 ? (p.x - c[0].x) / w : 0;
  } else {
    const float h = c[2].y - c[0].y;
    t = h != 0 ? (p.y - c[0].y) / h : 0;
  }
  if (Inverted(fillDirection)) t = 1 - t;
  return Snap(t);
}

void Slider::ForceUpdate() {
  CaptureFullSize();
  if (foregroundWidget && haveFullSize_) {
    Widget& fg = *foregroundWidget;
    const bool h = Horizontal(fillDirection);
    const float length = (h ? fullSize_.x : fullSize_.y) * value_;
    // Shorter than a widget can be: hide it instead of showing a sliver.
    fg.SetEnabled(length >= Widget::kMinSize);
    const int whole = static_cast<int>(std::lround(length));
    if (h) {
      fg.SetDimensions(whole, static_cast<int>(fullSize_.y));
    } else {
      fg.SetDimensions(static_cast<int>(fullSize_.x), whole);
    }
  }
  if (thumb) {
    const auto c = TrackCorners();
    // Mirrors WorldToValue: right to left, a value of 0.25 puts the thumb 0.75 of the way from the
    // left edge.
    const float t = Inverted(fillDirection) ? 1 - value_ : value_;
    Vec3 p = thumb->worldPosition();
    if (Horizontal(fillDirection)) {
      p.x = Lerp(c[0].x, c[2].x, t);
      p.y = (c[0].y + c[2].y) * 0.5f;
    } else {
      p.y = Lerp(c[0].y, c[2].y, t);
      p.x = (c[0].x + c[2].x) * 0.5f;
    }
    thumb->SetWorldPosition(p);
  }
}

void Slider::OnPress(bool isPressed) {
  if (!isPressed) return;
  if (const UIInputRouter* r = UIInputRouter::Current()) SetValue(WorldToValue(r->lastWorldPosition()));
}

void Slider::OnDrag(engine::Vec2) {
  if (const UIInputRouter* r = UIInputRouter::Current()) SetValue(WorldToValue(r->lastWorldPosition()));
}

}  // namespace lectio::ui
