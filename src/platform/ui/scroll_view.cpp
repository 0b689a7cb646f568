/*
 * Scrolls content behind a panel's clip by moving the object and shifting the clip offset against
 * it. Press, Drag and Scroll take the input; Drag moves the content at once and builds up
 * momentum, while Scroll adds momentum alone. LateUpdate spends that momentum as a glide, brings
 * the content back within bounds and reports when it has come to rest. The gesture and the glide
 * share shouldMove_: it is decided at a press or a wheel turn and stays set until LateUpdate finds
 * nothing left to move.
 */
#include "platform/ui/scroll_view.hpp"

#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/ui/center_on_child.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/spring_panel.hpp"
#include "platform/ui/widget_bounds.hpp"

namespace lectio::ui {

using engine::Vec2;
using engine::Vec3;

namespace {
// Below this glide speed (screen pixels per step) the content is at rest.
constexpr float kRestMomentum = 0.01f;

// Converts a displacement, not a point: the scale applies, the object's position does not.
Vec3 LocalToParent(const engine::GameObject& go, Vec3 local) { return local.Scale(go.localScale()); }

// The reverse of LocalToParent; an axis with scale 0 gives 0 instead of a division by zero.
Vec3 ParentToLocal(const engine::GameObject& go, Vec3 v) {
  const Vec3 s = go.localScale();
  return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

bool Active(const engine::Ref<CenterOnChild>& c) { return c && c->isActiveAndEnabled(); }
}  // namespace

Panel* ScrollView::panel() const { return gameObject().GetComponent<Panel>(); }

bool ScrollView::canMoveHorizontally() const {
  return movement == Movement::Horizontal || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.x != 0);
}

bool ScrollView::canMoveVertically() const {
  return movement == Movement::Vertical || movement == Movement::Unrestricted ||
         (movement == Movement::Custom && customMovement.y != 0);
}

Bounds ScrollView::bounds() const { return RelativeWidgetBounds(gameObject(), gameObject()); }

// With disableDragIfFits on, empty content does not move, and other content moves when it sticks
// out on an axis that can scroll. A clip centred on 0 and 200 high spans -100 to 100, so content
// reaching down to -150 scrolls vertically.
bool ScrollView::shouldMove() const {
  if (!disableDragIfFits) return true;
  const Panel* p = panel();
  if (!p) return true;
  const Vec4 clip = p->finalClipRegion();
  const Bounds b = bounds();
  if (b.empty) return false;
  const float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
  if (canMoveHorizontally() && (b.min.x < clip.x - hx || b.max.x > clip.x + hx)) return true;
  if (canMoveVertically() && (b.min.y < clip.y - hy || b.max.y > clip.y + hy)) return true;
  return false;
}

void ScrollView::UpdateScrollbars(bool recalculateBounds) {
  if (recalculateBounds) InvalidateBounds();
  if (onScrolled) onScrolled();
}

// Custom multiplies by customMovement, so 0.5 moves the content at half the pointer's speed on
// that axis.
Vec3 ScrollView::ConstrainedDelta(Vec3 d) const {
  switch (movement) {
    case Movement::Horizontal: return {d.x, 0, 0};
    case Movement::Vertical: return {0, d.y, 0};
    case Movement::Unrestricted: return {d.x, d.y, 0};
    case Movement::Custom: return {d.x * customMovement.x, d.y * customMovement.y, 0};
  }
  return {};
}

// `relative` is in the parent's space but the clip offset is in the object's own, hence the
// conversion. At scale 2 a move of 10 lowers the offset by 5, which keeps the clip still on
// screen.
void ScrollView::MoveRelative(Vec3 relative) {
  engine::GameObject& go = gameObject();
  go.SetLocalPosition(go.localPosition() + relative);
  if (Panel* p = panel()) {
    const Vec3 local = ParentToLocal(go, relative);
    const Vec2 co = p->clipOffset();
    p->SetClipOffset({co.x - local.x, co.y - local.y});
  }
  UpdateScrollbars(false);
}

void ScrollView::MoveAbsolute(Vec3 absolute) {
  const engine::GameObject* parent = gameObject().parent();
  if (!parent) {
    MoveRelative(absolute);
    return;
  }
  // Subtracting the transformed origin removes the parent's position and leaves the pure
  // displacement.
  MoveRelative(parent->InverseTransformPoint(absolute) - parent->InverseTransformPoint({0, 0, 0}));
}

void ScrollView::DisableSpring() {
  if (auto* sp = gameObject().GetComponent<SpringPanel>()) sp->SetEnabled(false);
}

// Returns true when a correction was needed, whether made at once or handed to a spring.
bool ScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  Panel* p = panel();
  if (!p) return false;
  const Bounds b = bounds();
  if (b.empty) return false;
  const Vec4 cr = p->finalClipRegion();
  const Vec2 c = ConstrainRect(b.min.xy(), b.max.xy(), {cr.x - cr.z * 0.5f, cr.y - cr.w * 0.5f},
                               {cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f});
  Vec3 constraint{horizontal ? c.x : 0, vertical ? c.y : 0, 0};
  // Compares the squared length, so corrections up to about 0.32 units are ignored.
  if (constraint.SqrMagnitude() <= 0.1f) return false;
  engine::GameObject& go = gameObject();
  const Vec3 move = LocalToParent(go, constraint);
  if (!instant && dragEffect == DragEffect::MomentumAndSpring) {
    Vec3 pos = go.localPosition() + move;
    pos.x = std::round(pos.x);
    pos.y = std::round(pos.y);
    SpringPanel::Begin(&go, pos, 8);
  } else {
    MoveRelative(move);
    // Stops the glide on a corrected axis, which would otherwise push the content out again on the
    // next frame.
    if (std::fabs(constraint.x) > 0.01f) momentum_.x = 0;
    if (std::fabs(constraint.y) > 0.01f) momentum_.y = 0;
  }
  return true;
}

// Amounts run from 0 at the left and top to 1 at the right and bottom. With updateScrollbars false
// the object moves too, so the clip stays put on screen; with true only the clip moves over the
// content.
void ScrollView::SetDragAmount(float x, float y, bool updateScrollbars) {
  Panel* p = panel();
  if (!p) return;
  DisableSpring();
  const Bounds b = bounds();
  if (b.empty || b.min.x == b.max.x || b.min.y == b.max.y) return;
  Vec4 clip = p->finalClipRegion();
  const float hx = clip.z * 0.5f, hy = clip.w * 0.5f;
  // Range of the clip centre that keeps the clip's edges on the content's. Content from -500 to 0
  // under a clip 200 high gives top = -100 and bottom = -400, so an amount of 0.5 centres the clip
  // at -250.
  const float left = b.min.x + hx, right = b.max.x - hx;
  const float bottom = b.min.y + hy, top = b.max.y - hy;
  const float ox = Lerp(left, right, x);
  const float oy = Lerp(top, bottom, y);
  engine::GameObject& go = gameObject();
  if (!updateScrollbars) {
    Vec3 shift{canMoveHorizontally() ? clip.x - ox : 0, canMoveVertically() ? clip.y - oy : 0, 0};
    go.SetLocalPosition(go.localPosition() + LocalToParent(go, shift));
  }
  if (canMoveHorizontally()) clip.x = ox;
  if (canMoveVertically()) clip.y = oy;
  const Vec4 base = p->baseClipRegion();
  p->SetClipOffset({clip.x - base.x, clip.y - base.y});
  if (updateScrollbars) UpdateScrollbars(false);
}

void ScrollView::ResetPosition() {
  if (!isActiveAndEnabled()) return;
  const Vec2 pv = PivotOffset(contentPivot);
  // First the content moves to where a zero drag amount puts it, then the clip follows.
  SetDragAmount(pv.x, 1 - pv.y, false);
  // Leaves the object where the first call put it, and fires onScrolled, which the first call does
  // not.
  SetDragAmount(pv.x, 1 - pv.y, true);
}

void ScrollView::Press(bool pressed) {
  if (!isActiveAndEnabled()) return;
  if (pressed) {
    // Decided once per press. A refused press leaves pressed_ false, so the drags and the release
    // that follow do nothing.
    shouldMove_ = shouldMove();
    if (!shouldMove_) return;
    pressed_ = true;
    dragStarted_ = false;
    momentum_ = {};
    DisableSpring();
    // Whole units keep the text crisp.
    engine::GameObject& go = gameObject();
    if (Panel* p = panel()) {
      const Vec2 co = p->clipOffset();
      p->SetClipOffset({std::round(co.x), std::round(co.y)});
    }
    const Vec3 lp = go.localPosition();
    go.SetLocalPosition({std::round(lp.x), std::round(lp.y), lp.z});
    return;
  }
  // A release can come from the caller and from LateUpdate; the second one ends here, so
  // onDragFinished does not run twice.
  if (!pressed_) return;
  pressed_ = false;
  const bool wasDragging = dragStarted_;
  dragStarted_ = false;
  const Panel* p = panel();
  const bool restrict = restrictWithinPanel && p && p->hasRegion();
  // Centring on a child takes precedence over the plain bounds correction.
  if (restrict && Active(centerOnChild)) {
    centerOnChild->Recenter();
  } else if (restrict) {
    RestrictWithinBounds(dragEffect == DragEffect::None, canMoveHorizontally(), canMoveVertically());
  }
  if (wasDragging && onDragFinished) onDragFinished();
}

void ScrollView::Drag(Vec2 worldDelta) {
  if (!pressed_ || !shouldMove_ || !isActiveAndEnabled()) return;
  if (!dragStarted_) {
    dragStarted_ = true;
    if (onDragStarted) onDragStarted();
    if (!pressed_) return;  // the handler ended the gesture
  }
  const Vec3 offset = ConstrainedDelta({worldDelta.x, worldDelta.y, 0});
  if (dragEffect == DragEffect::None) {
    momentum_ = {};
  } else {
    // Adds 0.67 of the scaled step. With a momentumAmount of 35, a move of 10 adds 10 * 0.35 *
    // 0.67, about 2.3.
    momentum_ = Lerp(momentum_, momentum_ + offset * (0.01f * momentumAmount), 0.67f);
  }
  const Panel* p = panel();
  if (iOSDragEmulation && dragEffect == DragEffect::MomentumAndSpring && p) {
    // Past the bounds the content follows the finger at half speed.
    const Bounds b = bounds();
    const Vec4 cr = p->finalClipRegion();
    Vec2 c = b.empty ? Vec2{}
                     : ConstrainRect(b.min.xy(), b.max.xy(), {cr.x - cr.z * 0.5f, cr.y - cr.w * 0.5f},
                                     {cr.x + cr.z * 0.5f, cr.y + cr.w * 0.5f});
    if (!canMoveHorizontally()) c.x = 0;
    if (!canMoveVertically()) c.y = 0;
    // Up to one unit past the bounds still counts as inside. The test uses the position before
    // this move.
    if (c.Length() > 1) {
      MoveAbsolute(offset * 0.5f);
      momentum_ = momentum_ * 0.5f;
    } else {
      MoveAbsolute(offset);
    }
  } else {
    MoveAbsolute(offset);
  }
  // MomentumAndSpring may overrun while held and is brought back on release; the other effects are
  // held to the bounds at every move.
  if (restrictWithinPanel && p && p->hasRegion() && dragEffect != DragEffect::MomentumAndSpring)
    RestrictWithinBounds(true, canMoveHorizontally(), canMoveVertically());
}

void ScrollView::Scroll(float delta) {
  if (!isActiveAndEnabled() || scrollWheelFactor == 0 || delta == 0) return;
  DisableSpring();
  // Content already gliding skips the bounds test, so quick wheel turns add up.
  shouldMove_ = shouldMove_ || shouldMove();
  if (!shouldMove_) return;
  // Wheel away from the user shows what lies above (or to the left).
  const float v = delta * scrollWheelFactor;
  // When both axes can scroll the wheel drives the vertical one. With v = 2 a momentum of -1
  // becomes -3, while one of 3 is cleared first and becomes -2.
  if (canMoveVertically()) {
    if (momentum_.y * v > 0) momentum_.y = 0;  // a turn of the wheel cancels the opposite glide
    momentum_.y -= v;
  } else if (canMoveHorizontally()) {
    if (momentum_.x * v > 0) momentum_.x = 0;
    momentum_.x -= v;
  }
}

void ScrollView::LateUpdate() {
  if (pressed_) {
    // The touch area that held the press may have gone before the release reached it.
    const UIInputRouter* r = UIInputRouter::Current();
    // Ends the gesture through the normal release path, so the bounds correction and
    // onDragFinished still happen.
    if (r && !r->pressActive()) Press(false);
  }
  if (!shouldMove_) return;
  // A gesture, a glide or the wait for its spring: the next frame is wanted.
  engine().RequestFrame();
  const float dt = engine().time().unscaledDeltaTime;
  if (pressed_) {
    // Holding still lets the momentum die down.
    SpringDampen(momentum_, 9, dt);
    return;
  }
  if (momentum_.Magnitude() > kRestMomentum) {
    const Vec3 offset = SpringDampen(momentum_, dampenStrength, dt);
    MoveAbsolute(offset);
    const Panel* p = panel();
    if (restrictWithinPanel && p && p->hasRegion()) {
      if (Active(centerOnChild)) {
        centerOnChild->Recenter();
      } else {
        RestrictWithinBounds(false, canMoveHorizontally(), canMoveVertically());
      }
    }
    if (onMomentumMove) onMomentumMove();
    return;
  }
  momentum_ = {};
  // shouldMove_ stays set while the spring runs, so this point is reached again each frame and the
  // stop is reported after the spring has ended.
  if (auto* sp = gameObject().GetComponent<SpringPanel>(); sp && sp->enabled()) return;
  // Cleared before the callback, so a handler that starts a new scroll does not have its flag
  // wiped afterwards.
  shouldMove_ = false;
  if (onStoppedMoving) onStoppedMoving();
}

// Drops the gesture and the glide without calling onDragFinished or onStoppedMoving; owners that
// wait for them must allow for that.
void ScrollView::OnDisable() {
  pressed_ = false;
  dragStarted_ = false;
  shouldMove_ = false;
  momentum_ = {};
}

}  // namespace lectio::ui
