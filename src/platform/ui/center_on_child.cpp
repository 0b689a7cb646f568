/*
 * Turns "centre a child" into a spring movement of the scroll view's panel. Recenter picks a child
 * and the public CenterOn takes one from the caller; both pass the view's centre to the private
 * CenterOn, which starts the spring, records the child and notifies. The scroll view is looked up
 * on demand and cached, and the lookup also registers this object with it.
 */
#include "platform/ui/center_on_child.hpp"

#include <limits>

#include "platform/engine/log.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/spring_panel.hpp"
#include "platform/ui/ui_math.hpp"

namespace lectio::ui {

using engine::GameObject;
using engine::Vec3;

ScrollView* CenterOnChild::scrollView() {
  if (!scrollView_) {
    scrollView_ = gameObject().GetComponentInParent<ScrollView>();
    if (scrollView_) scrollView_->centerOnChild = this;
  }
  return scrollView_.get();
}

void CenterOnChild::OnEnable() {
  // Dropping the cached view forces a new search, as the object may sit under another one by now.
  scrollView_.reset();
  scrollView();
}

void CenterOnChild::OnDisable() {
  // Another CenterOnChild may have registered with the view since; its entry must stay.
  if (scrollView_ && scrollView_->centerOnChild.get() == this) scrollView_->centerOnChild.reset();
}

void CenterOnChild::Recenter() {
  ScrollView* sv = scrollView();
  if (!sv) {
    engine::Log::Warning("CenterOnChild: no ScrollView above " + gameObject().name());
    return;
  }
  Panel* panel = sv->panel();
  if (!panel || gameObject().childCount() == 0) return;
  const auto corners = panel->worldCorners();
  const Vec3 center = (corners[0] + corners[2]) * 0.5f;
  // Aim where the glide would carry the content, not where it is now.
  Vec3 momentum = sv->currentMomentum() * sv->momentumAmount;
  const Vec3 moveDelta = SpringDampen(momentum, 9, 2);
  // Content about to move by +40 brings to the centre what now lies at -40. With the centre at 0,
  // a child at -50 then beats one at 0, by squared distances of 100 to 1600.
  const Vec3 picking = center - moveDelta * 0.05f;
  float best = std::numeric_limits<float>::max();
  GameObject* closest = nullptr;
  for (size_t i = 0; i < gameObject().childCount(); ++i) {
    GameObject* c = gameObject().child(i);
    if (c->destroyed() || !c->activeInHierarchy()) continue;
    const float d = (c->worldPosition() - picking).SqrMagnitude();
    if (d < best) {
      best = d;
      closest = c;
    }
  }
  // If each child was skipped, closest is null and this clears the centred object and notifies.
  CenterOn(closest, center);
}

void CenterOnChild::CenterOn(GameObject* target) {
  ScrollView* sv = scrollView();
  Panel* panel = sv ? sv->panel() : nullptr;
  if (!panel) {
    CenterOn(nullptr, {});
    return;
  }
  const auto corners = panel->worldCorners();
  CenterOn(target, (corners[0] + corners[2]) * 0.5f);
}

void CenterOnChild::CenterOn(GameObject* target, Vec3 panelCenter) {
  ScrollView* sv = scrollView();
  Panel* panel = sv ? sv->panel() : nullptr;
  if (target && panel) {
    GameObject& panelObj = panel->gameObject();
    // The offset between the child and the view's centre, in the units of the panel's position.
    GameObject* parent = panelObj.parent();
    const Vec3 cp = parent ? parent->InverseTransformPoint(target->worldPosition()) : target->worldPosition();
    const Vec3 cc = parent ? parent->InverseTransformPoint(panelCenter) : panelCenter;
    // A child at x 300 with the view's centre at 100 gives 200, so the panel's target lies 200
    // further left. Axes the view can't scroll are zeroed to keep the panel from drifting
    // sideways.
    Vec3 offset = cp - cc;
    if (!sv->canMoveHorizontally()) offset.x = 0;
    if (!sv->canMoveVertically()) offset.y = 0;
    offset.z = 0;
    SpringPanel* sp = SpringPanel::Begin(&panelObj, panelObj.localPosition() - offset, springStrength);
    sp->onFinished = onFinished;
    centered_ = target;
  } else {
    centered_.reset();
  }
  // Runs as soon as the spring has been started, before the panel arrives; onFinished is the one
  // for the end of the movement.
  if (onCenter) onCenter(centered_.get());
}

}  // namespace lectio::ui
