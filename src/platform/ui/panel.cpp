/*
 * Works out what a panel shows: its clip rectangle, the widgets it draws and whether a given
 * rectangle can be seen. finalClipRegion is the base for the size, corner and visibility queries.
 * Those that involve enclosing panels climb through parentPanel and combine the result of each
 * step.
 */
#include "platform/ui/panel.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"

namespace lectio::ui {

using engine::Vec2;
using engine::Vec3;

namespace {

float EvenSize(float v) {
  long r = std::lround(v);
  // Half of an even size is whole, so the edges fall on whole units when the centre does. 301.4
  // becomes 301 and then 300; zero and negative sizes become 2.
  r -= r % 2;
  return static_cast<float>(std::max(r, 2L));
}

void CollectInto(const engine::GameObject* g, const Panel* owner, std::vector<Widget*>& out) {
  for (auto& c : g->components()) {
    auto* w = dynamic_cast<Widget*>(c.get());
    if (w && w->isActiveAndEnabled()) out.push_back(w);
  }
  for (auto& ch : g->children()) {
    if (!ch->activeSelf() || ch->destroyed()) continue;
    if (auto* p = ch->GetComponent<Panel>(); p && p != owner) continue;  // drawn by its own panel
    CollectInto(ch.get(), owner, out);
  }
}

}  // namespace

Panel* Panel::Find(const engine::GameObject* obj) {
  for (const engine::GameObject* g = obj; g; g = g->parent()) {
    if (auto* p = g->GetComponent<Panel>()) return p;
  }
  return nullptr;
}

void Panel::SetBaseClipRegion(Vec4 region) {
  const Vec4 clip{region.x, region.y, EvenSize(region.z), EvenSize(region.w)};
  // Compared after rounding, so going from a width of 300 to 300.3 changes nothing and does not
  // mark the scene.
  if (clip == baseClip_) return;
  baseClip_ = clip;
  MarkSceneChanged();
}

void Panel::SetClipOffset(Vec2 offset) {
  if (offset == clipOffset_) return;
  clipOffset_ = offset;
  MarkSceneChanged();
}

Vec4 Panel::finalClipRegion() const {
  if (hasRegion()) return {baseClip_.x + clipOffset_.x, baseClip_.y + clipOffset_.y, baseClip_.z, baseClip_.w};
  // The screen, in this panel's local space.
  const auto& d = engine().device();
  const Vec3 s = gameObject().worldScale();
  // The world origin is the centre of the screen, and one world unit is one pixel: at a world
  // scale of 2, a screen 800 wide is 400 local units. A zero scale gives a zero size instead of a
  // division by zero.
  const Vec3 centre = gameObject().InverseTransformPoint({0, 0, 0});
  const float w = s.x != 0 ? static_cast<float>(d.screenWidth) / s.x : 0;
  const float h = s.y != 0 ? static_cast<float>(d.screenHeight) / s.y : 0;
  return {centre.x, centre.y, w, h};
}

Vec2 Panel::GetViewSize() const {
  const Vec4 r = finalClipRegion();
  return {r.z, r.w};
}

std::array<Vec3, 4> Panel::localCorners() const {
  const Vec4 r = finalClipRegion();
  const float x0 = r.x - r.z * 0.5f, x1 = r.x + r.z * 0.5f;
  const float y0 = r.y - r.w * 0.5f, y1 = r.y + r.w * 0.5f;
  // Order is bottom left, top left, top right, bottom right. WorldClipOf relies on entries 0 and 2
  // being opposite corners.
  return {Vec3{x0, y0, 0}, Vec3{x0, y1, 0}, Vec3{x1, y1, 0}, Vec3{x1, y0, 0}};
}

Panel* Panel::parentPanel() const {
  const engine::GameObject* parent = gameObject().parent();
  // The search starts at the parent, because Find on the own object would return this panel and
  // the loops up the chain would never end.
  return parent ? Find(parent) : nullptr;
}

bool Panel::IsVisible(const Widget& w) const { return IsVisible(w.worldCorners()); }

bool Panel::IsVisible(const std::array<Vec3, 4>& world) const {
  for (const Panel* p = this; p; p = p->parentPanel()) {
    if (!p->hasClipping()) continue;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (size_t i = 0; i < world.size(); ++i) {
      // The test runs in each clipping panel's local space, on the box around the four transformed
      // corners. With a clip from -150 to 150, a box starting at x = 150 still counts as visible
      // and one starting at 151 does not.
      const Vec3 l = p->gameObject().InverseTransformPoint(world[i]);
      if (i == 0 || l.x < minX) minX = l.x;
      if (i == 0 || l.x > maxX) maxX = l.x;
      if (i == 0 || l.y < minY) minY = l.y;
      if (i == 0 || l.y > maxY) maxY = l.y;
    }
    const Vec4 r = p->finalClipRegion();
    const float left = r.x - r.z * 0.5f, right = r.x + r.z * 0.5f;
    const float bottom = r.y - r.w * 0.5f, top = r.y + r.w * 0.5f;
    if (maxX < left || maxY < bottom || minX > right || minY > top) return false;
  }
  return true;
}

float Panel::finalPanelAlpha() const {
  float a = alpha_;
  for (const Panel* p = parentPanel(); p; p = p->parentPanel()) a *= p->alpha();
  return a;
}

std::vector<const Panel*> Panel::chain() const {
  std::vector<const Panel*> out;
  for (const Panel* p = this; p; p = p->parentPanel()) out.push_back(p);
  return out;
}

bool Panel::GetWorldClip(engine::Rect* out) const { return WorldClipOf(chain(), out); }

bool Panel::WorldClipOf(const std::vector<const Panel*>& panels, engine::Rect* out) {
  bool any = false;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Panel* p : panels) {
    if (!p->hasClipping()) continue;
    const auto c = p->worldCorners();
    const float ax0 = std::min(c[0].x, c[2].x), ax1 = std::max(c[0].x, c[2].x);
    const float ay0 = std::min(c[0].y, c[2].y), ay1 = std::max(c[0].y, c[2].y);
    if (!any) {
      x0 = ax0, x1 = ax1, y0 = ay0, y1 = ay1;
      any = true;
    } else {
      x0 = std::max(x0, ax0), x1 = std::min(x1, ax1), y0 = std::max(y0, ay0), y1 = std::min(y1, ay1);
    }
  }
  // Clips that do not overlap give a size of zero and still return true, which tells "nothing
  // shows" from "nothing clips". Ranges 0 to 100 and 150 to 200 give x0 = 150, x1 = 100 and a
  // width of 0. Without a clip `out` is left as it was.
  if (any && out) *out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  return any;
}

std::vector<Widget*> Panel::CollectWidgets() const {
  std::vector<Widget*> out;
  if (!isActiveAndEnabled()) return out;
  CollectInto(&gameObject(), this, out);
  // The sort is stable, so widgets of equal depth keep the order of the walk: an object's own
  // before its children's.
  std::stable_sort(out.begin(), out.end(), [](const Widget* a, const Widget* b) { return a->depth() < b->depth(); });
  return out;
}

}  // namespace lectio::ui
