/*
 * Keeps touch areas in a process-wide list of raw pointers and answers hit tests from their world
 * rectangles. Enabling adds a collider and disabling or destroying removes it, with listed_
 * preventing double entries. Active() exposes the live list, so switching a collider while looping
 * over it changes the list underfoot.
 */
#include "platform/ui/collider.hpp"

#include <algorithm>
#include <cmath>

namespace lectio::ui {
namespace {
std::vector<BoxCollider*>& Registry() {
  static std::vector<BoxCollider*> list;
  return list;
}
uint64_t g_serial = 0;
}  // namespace

BoxCollider::BoxCollider() : serial_(++g_serial) {}

const std::vector<BoxCollider*>& BoxCollider::Active() { return Registry(); }

void BoxCollider::OnEnable() {
  if (listed_) return;
  Registry().push_back(this);
  listed_ = true;
}

void BoxCollider::OnDisable() {
  if (!listed_) return;
  std::erase(Registry(), this);
  listed_ = false;
}

void BoxCollider::OnDestroy() { OnDisable(); }

bool BoxCollider::Contains(Vec3 worldPoint) const {
  // Tested in world space so a box scaled to nothing takes no touches.
  return WorldRect().Contains(worldPoint.xy());
}

void BoxCollider::SetLocalRect(const engine::Rect& r) {
  center = {r.x + r.width * 0.5f, r.y + r.height * 0.5f, center.z};
  size = {r.width, r.height, size.z};
}

void BoxCollider::FitToWidget(Vec3 widgetCenter, Vec3 widgetSize) {
  center = {widgetCenter.x, widgetCenter.y, center.z};
  size = {widgetSize.x, widgetSize.y, size.z};
}

engine::Rect BoxCollider::WorldRect() const {
  const Vec3 a = gameObject().TransformPoint(center - size * 0.5f);
  const Vec3 b = gameObject().TransformPoint(center + size * 0.5f);
  // A negative scale swaps the corners: a.x = 10 and b.x = -10 still give x = -10 and width 20.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

}  // namespace lectio::ui
