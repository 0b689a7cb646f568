/*
 * Implements the shared rectangle behaviour of widgets and panels: size, pivot corners, alpha and
 * draw order. Size setters pass through OnDimensionsChanged, which marks the widget changed and
 * may refit its touch areas, while colour and alpha only repaint. Each repaint raises the change
 * count that the base drawState returns, which makes DrawTree fill the widget again. Size and
 * corner queries call UpdateLayout first, so derived sizes are current when read.
 */
#include "platform/ui/widget.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/panel.hpp"

namespace lectio::ui {

using engine::Vec2;
using engine::Vec3;

Vec2 PivotOffset(Pivot p) {
  switch (p) {
    case Pivot::TopLeft: return {0, 1};
    case Pivot::Top: return {0.5f, 1};
    case Pivot::TopRight: return {1, 1};
    case Pivot::Left: return {0, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1, 0.5f};
    case Pivot::BottomLeft: return {0, 0};
    case Pivot::Bottom: return {0.5f, 0};
    case Pivot::BottomRight: return {1, 0};
  }
  return {0.5f, 0.5f};
}

// --- UIRect ---

void UIRect::SetAlpha(float a) {
  if (a == alpha_) return;
  alpha_ = a;
  // The change count stays as it is: DrawTree multiplies the alphas anew in each Build and
  // compares the result.
  MarkSceneChanged();
}

UIRect* UIRect::parentRect() const {
  for (const engine::GameObject* g = gameObject().parent(); g; g = g->parent()) {
    if (auto* r = g->GetComponent<UIRect>()) return r;
  }
  return nullptr;
}

float UIRect::finalAlpha() const {
  // Own alpha 0.5 under a panel at 0.8 gives 0.4. AlphaChain in ui_root.cpp gathers the same
  // factors, so the two must change together.
  float a = alpha_;
  // A widget sharing its object with a panel is faded by that panel too.
  if (auto* p = gameObject().GetComponent<Panel>(); p && p != this) a *= p->alpha();
  const UIRect* r = parentRect();
  return r ? a * r->finalAlpha() : a;
}

std::array<Vec3, 4> UIRect::worldCorners() const {
  auto c = localCorners();
  for (auto& v : c) v = gameObject().TransformPoint(v);
  return c;
}

// --- Widget ---

int Widget::width() const {
  UpdateLayout();
  return width_;
}

int Widget::height() const {
  UpdateLayout();
  return height_;
}

void Widget::SetWidth(int w) {
  // Clamping before the comparison makes SetWidth(0) on a widget already 2 wide a no-op.
  w = std::max(w, kMinSize);
  if (w == width_) return;
  width_ = w;
  OnDimensionsChanged();
}

void Widget::SetHeight(int h) {
  h = std::max(h, kMinSize);
  if (h == height_) return;
  height_ = h;
  OnDimensionsChanged();
}

void Widget::SetDimensions(int w, int h) {
  w = std::max(w, kMinSize);
  h = std::max(h, kMinSize);
  // Setting both sides together gives one change notice and one collider fit instead of two.
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  OnDimensionsChanged();
}

void Widget::OnDimensionsChanged() {
  // Marking comes first so that the layout query inside ResizeCollider already sees the change.
  MarkAsChanged();
  if (autoResizeBoxCollider) ResizeCollider();
}

std::array<Vec3, 4> Widget::localCorners() const {
  UpdateLayout();
  const Vec2 po = pivotOffset();
  // The pivot lies at the local origin. For 100x40, Center gives x -50..50 and y -20..20, while
  // TopLeft gives x 0..100 and y -40..0.
  const float x0 = -po.x * static_cast<float>(width_), y0 = -po.y * static_cast<float>(height_);
  const float x1 = x0 + static_cast<float>(width_), y1 = y0 + static_cast<float>(height_);
  return {Vec3{x0, y0, 0}, Vec3{x0, y1, 0}, Vec3{x1, y1, 0}, Vec3{x1, y0, 0}};
}

Vec3 Widget::localCenter() const {
  const auto c = localCorners();
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, 0};
}

Panel* Widget::panel() const { return Panel::Find(&gameObject()); }

bool Widget::isVisible() const {
  Panel* p = panel();
  // Without a panel nothing clips the widget, so it counts as visible.
  return !p || p->IsVisible(*this);
}

namespace {
// Path of sibling indices from the root, for tree-order comparisons.
void TreePath(const engine::GameObject* g, std::vector<int>& out) {
  out.clear();
  // Indices are gathered from the leaf up, then reversed so that comparison starts at the root.
  for (; g; g = g->parent()) out.push_back(g->SiblingIndex());
  std::reverse(out.begin(), out.end());
}
}  // namespace

bool Widget::DrawsAbove(const Widget& other) const {
  const Panel* pa = panel();
  const Panel* pb = other.panel();
  const int da = pa ? pa->depth : 0, db = pb ? pb->depth : 0;
  if (da != db) return da > db;
  if (pa != pb) {
    // Same depth, different panels: the later panel in tree order draws later.
    std::vector<int> a, b;
    // A missing panel yields an empty path, which sorts below any real one; this matches DrawTree
    // putting unpanelled widgets before panels of depth 0.
    TreePath(pa ? &pa->gameObject() : nullptr, a);
    TreePath(pb ? &pb->gameObject() : nullptr, b);
    return a > b;
  }
  if (depth_ != other.depth_) return depth_ > other.depth_;
  std::vector<int> a, b;
  TreePath(&gameObject(), a);
  TreePath(&other.gameObject(), b);
  // Paths compare element by element and a prefix is smaller, so a child at [0, 2, 1] draws above
  // its parent at [0, 2]. Two widgets on one object tie, and neither is above.
  return a > b;
}

void Widget::ResizeCollider() {
  UpdateLayout();
  const auto c = localCorners();
  const Vec3 center{(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f, 0};
  const Vec3 size{c[2].x - c[0].x, c[2].y - c[0].y, 0};
  for (auto& comp : gameObject().components()) {
    if (auto* area = dynamic_cast<WidgetSizedArea*>(comp.get())) area->FitToWidget(center, size);
  }
}

void Widget::MarkAsChanged() { Repaint(); }

void Widget::Repaint() {
  ++changes_;
  MarkSceneChanged();
}

void Widget::SetDepth(int d) {
  if (d == depth_) return;
  depth_ = d;
  // Depth decides the order stored by DrawTree::Walk, so a new walk is needed; the widget's kept
  // commands stay usable.
  MarkStructureChanged();
}

void Widget::SetColor(engine::Color c) {
  // The alpha is stored twice, in the colour and in the rect, and both setters keep the copies
  // equal.
  if (c == color_ && c.a == alpha_) return;
  color_ = c;
  alpha_ = c.a;
  Repaint();
}

void Widget::SetAlpha(float a) {
  if (a == alpha_ && a == color_.a) return;
  alpha_ = a;
  color_.a = a;
  Repaint();
}

void Widget::Fill(DrawList&, float) {}

// A hidden widget lets its drawing go; it is filled again when shown.
void Widget::OnDisable() { drawn_ = {}; }

}  // namespace lectio::ui
