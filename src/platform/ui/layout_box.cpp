/*
 * Sizes and places trees of layout nodes in the window, and checks the outcome. A root works out
 * its area, measures its node bottom-up for the space it wants, then arranges top-down, each
 * parent handing its children rectangles in its own local space. There y points up, so columns and
 * grids fill from the high end downwards. The per-frame pass lays out again the roots whose
 * signature, a hash over tree and window, differs from the one kept at their last layout. The
 * bounds check reads the placed boxes, so it belongs after a layout.
 */
#include "platform/ui/layout_box.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text/layout.hpp"
#include "platform/ui/widget.hpp"
#include "platform/ui/widget_bounds.hpp"

namespace lectio::ui {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// The one overflow mode that wraps by itself; a label in another mode is measured wrapped when its
// node sets measureWrapped.
bool Wraps(const Label& l) { return l.overflowMethod() == Label::Overflow::ResizeHeight; }

float Along(Vec2 v, bool row) { return row ? v.x : v.y; }

// A child's rectangle inside what it was given, capped by its max size (centred).
Rect Capped(const LayoutNode& n, Rect r) {
  // A negative maximum means no limit. Cutting a width of 100 at x 0 down to 60 gives x 20, so the
  // spare space is split between both sides.
  if (n.maxSize.x >= 0 && r.width > n.maxSize.x) {
    r.x += std::round((r.width - n.maxSize.x) * 0.5f);
    r.width = n.maxSize.x;
  }
  if (n.maxSize.y >= 0 && r.height > n.maxSize.y) {
    r.y += std::round((r.height - n.maxSize.y) * 0.5f);
    r.height = n.maxSize.y;
  }
  return r;
}

// Start / centre / end of a span of `size` inside [lo, lo + room].
float Place(LayoutAlign a, float lo, float room, float size, bool startIsHigh) {
  // f is the share of the spare room left on the low side. With lo 10, room 100 and size 30, Start
  // gives 10, Center 45 and End 80. Vertical callers pass startIsHigh because y grows upwards:
  // Start then means the top and gives 80.
  float f = 0;
  switch (a) {
    case LayoutAlign::Center: f = 0.5f; break;
    case LayoutAlign::End: f = 1; break;
    case LayoutAlign::Start:
    case LayoutAlign::Fill: f = 0; break;
  }
  if (startIsHigh) f = 1 - f;
  return std::round(lo + (room - size) * f);
}

// Sizes along one axis: each keeps its minimum and those that stretch share what is left by
// their ratios; when not even the minimums fit, everyone gives up the same share. Returns what
// is left over when nothing stretches.
float Share(std::vector<float>& sizes, const std::vector<float>& stretches, float avail) {
  // Minimums {20, 30} with stretches {1, 3} in 90 become {30, 60}; in 25 they are halved to {10,
  // 15}. Without any stretch in 60 they stay as they are and 10 is returned, which the callers use
  // for justify. A negative stretch counts as 0.
  float sumMin = 0, sumStretch = 0;
  for (size_t i = 0; i < sizes.size(); ++i) sumMin += sizes[i], sumStretch += std::max(0.f, stretches[i]);
  if (avail >= sumMin) {
    const float extra = avail - sumMin;
    if (sumStretch <= 0) return extra;
    for (size_t i = 0; i < sizes.size(); ++i) sizes[i] += extra * std::max(0.f, stretches[i]) / sumStretch;
  } else if (sumMin > 0) {
    for (float& s : sizes) s *= avail / sumMin;
  }
  return 0;
}

// A child over a whole area (a stack's, a grid cell's): filling it, or at its minimum at the
// aligned place.
void ArrangeIn(LayoutNode& k, const Rect& area) {
  // One alignment serves both axes: Start is the top left corner, End the bottom right. The
  // measured size is cut to the area, so a child that wants more than its cell does not spill out
  // of it.
  Rect r = area;
  if (k.cross != LayoutAlign::Fill) {
    const Vec2 m = k.Measure(area.width);
    const float w = std::min(m.x, area.width), h = std::min(m.y, area.height);
    r = {Place(k.cross, area.x, area.width, w, false), Place(k.cross, area.y, area.height, h, true), w, h};
  }
  k.Arrange(Capped(k, r));
}

// A local static, so the list exists whenever the first root asks for it. It holds plain pointers
// to enabled roots, which is why a root must take itself off before it goes.
std::vector<LayoutRoot*>& Roots() {
  static std::vector<LayoutRoot*> list;
  return list;
}

// The multiplication after each xor makes the result depend on order, so swapping two children's
// values changes the hash. Unsigned overflow simply wraps.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }
// Copies the bit pattern, which is well defined where a pointer cast would not be. Any change in
// the bits counts as a change, even from 0 to -0.
uint64_t Bits(float f) {
  uint32_t u;
  static_assert(sizeof u == sizeof f);
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Folds in everything below a node that layout reacts to. A measured label is laid out before its
// change count is read, so a change made by that very layout is in this hash and does not show up
// as a new one next time.
uint64_t TreeSignature(const LayoutNode& n, uint64_t h) {
  h = Mix(h, n.revision());
  if (n.kind == LayoutKind::Leaf && n.measureText) {
    if (const auto* label = n.gameObject().GetComponent<Label>()) {
      label->UpdateLayout();
      h = Mix(h, label->changeCount());
    }
  }
  for (auto& child : n.gameObject().children()) {
    const auto* node = child->GetComponent<LayoutNode>();
    if (!node) continue;
    // Each state adds one of two distinct bits, so the sums never collide: active, enabled and
    // participating is 21, the same child hidden is 22. The flags go in before the activity test
    // below, so hiding a child changes the hash even though its subtree is then skipped.
    h = Mix(h, (child->activeSelf() ? 1u : 2u) + (node->enabled() ? 4u : 8u) + (node->participates ? 16u : 32u));
    if (child->activeSelf() && !child->destroyed()) h = TreeSignature(*node, h);
  }
  return h;
}

// Built from the object upwards by prepending each parent's name, giving for example
// "root/menu/title" for the messages of the bounds check.
std::string PathOf(const GameObject& g) {
  std::string path = g.name();
  for (const GameObject* p = g.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

}  // namespace

// --- LayoutNode ---

std::vector<LayoutNode*> LayoutNode::Children() const {
  // Measuring, arranging and checking all go through this filter, so they agree on which children
  // count and in what order; the order decides the places. A child left out takes its whole
  // subtree with it and gets no gap either.
  std::vector<LayoutNode*> out;
  for (auto& child : gameObject().children()) {
    if (!child->activeSelf() || child->destroyed()) continue;
    auto* node = child->GetComponent<LayoutNode>();
    if (node && node->enabled() && node->participates) out.push_back(node);
  }
  return out;
}

// Looks one level up: a plain object between two nodes breaks the chain, just as Children() looks
// one level down.
LayoutNode* LayoutNode::parentNode() const {
  const GameObject* p = gameObject().parent();
  return p ? p->GetComponent<LayoutNode>() : nullptr;
}

// The order of the limits sets their rank: the minimum raises the content, a fixed size replaces
// that, and the maximum has the last word. Content 80 with minimum 100, fixed 120 and maximum 90
// gives 90. Negative fixed and maximum values are unset. A fixed width also replaces the hint, so
// that text wraps at the width it will really get.
Vec2 LayoutNode::Measure(float widthHint) const {
  if (fixedSize.x >= 0) widthHint = fixedSize.x;
  Vec2 m = MeasureContent(widthHint);
  m.x = std::max(m.x, minSize.x);
  m.y = std::max(m.y, minSize.y);
  if (fixedSize.x >= 0) m.x = fixedSize.x;
  if (fixedSize.y >= 0) m.y = fixedSize.y;
  if (maxSize.x >= 0) m.x = std::min(m.x, maxSize.x);
  if (maxSize.y >= 0) m.y = std::min(m.y, maxSize.y);
  return m;
}

// The space the content wants, padding included, before the node's own limits. A hint of 0 or less
// means the width is not known yet, and text is then measured unwrapped.
Vec2 LayoutNode::MeasureContent(float widthHint) const {
  // What scrolls does not make the view any bigger.
  if (kind == LayoutKind::Scroll) return {};
  if (kind == LayoutKind::Leaf) {
    const auto* label = measureText ? gameObject().GetComponent<Label>() : nullptr;
    if (!label) return {};
    const bool wrap = (Wraps(*label) || measureWrapped) && widthHint > 0;
    const float width = wrap ? widthHint : 0;
    // A node is measured several times in one pass, by its ancestors and again when it is placed,
    // so the last result is kept. There is one entry: measuring unwrapped and then at a width lays
    // the text out twice.
    if (label->text() != measuredText_ || label->fontSize() != measuredFont_ || width != measuredWidth_) {
      text::LayoutParams params;
      params.fontSize = label->fontSize();
      params.maxWidth = width;
      params.spacingX = static_cast<float>(label->spacingX());
      params.spacingY = static_cast<float>(label->spacingY());
      params.language = label->language().empty() ? nullptr : label->language().c_str();
      const text::TextLayout l = text::Layout(label->parsed(), params);
      measuredText_ = label->text();
      measuredFont_ = label->fontSize();
      measuredWidth_ = width;
      // An empty caption still keeps one line's height.
      measured_ = {std::ceil(l.width), std::ceil(std::max(l.height, text::LineHeightFor(label->fontSize())))};
    }
    // Wrapped text claims no width of its own, since it takes what the parent gives; otherwise it
    // would hold its parent at the width it was measured with. Text of 180x60 is reported as {0,
    // 60}, and a minimum or fixed width is still applied by Measure.
    return wrap ? Vec2{0, measured_.y} : measured_;
  }
  // The children's hint is what padding leaves. Padding wider than the hint makes it 0 or less,
  // which again reads as unknown.
  const float innerHint = widthHint > 0 ? widthHint - padding.left - padding.right : -1;
  const auto kids = Children();
  if (kind == LayoutKind::Grid) {
    const size_t n = static_cast<size_t>(std::max(columns, 1));
    // Rounds up: 7 children in 3 columns make 3 rows, and no children make none.
    const size_t rows = (kids.size() + n - 1) / n;
    const float gapsAcross = spacing * static_cast<float>(n - 1);
    float cell = 0;
    // Columns are equal, so the widest child sets the width of them all. It is measured without a
    // hint, so wrapping text counts here with its full unwrapped width.
    for (const LayoutNode* k : kids) cell = std::max(cell, k->Measure(-1).x);
    // Wrapping text is measured at the width its column will have.
    const float cellHint = innerHint > 0 ? std::max(0.f, (innerHint - gapsAcross) / static_cast<float>(n)) : -1;
    // With 3 columns, spacing 10 and an inner hint of 320, cells are measured at (320 - 20) / 3 =
    // 100. Each row is as tall as its tallest cell.
    float height = rows > 1 ? spacing * static_cast<float>(rows - 1) : 0;
    for (size_t r = 0; r < rows; ++r) {
      float tallest = 0;
      for (size_t i = r * n; i < std::min(kids.size(), (r + 1) * n); ++i)
        tallest = std::max(tallest, kids[i]->Measure(cellHint).y);
      height += tallest;
    }
    return {cell * static_cast<float>(n) + gapsAcross + padding.left + padding.right,
            height + padding.top + padding.bottom};
  }
  Vec2 m{};
  for (const LayoutNode* k : kids) {
    // A child that fills a column or stack will get the inner width, so it can be measured at it.
    // In a row the widths are known only after sharing, so no hint is passed.
    const bool fillsWidth = kind != LayoutKind::Row && k->cross == LayoutAlign::Fill;
    const Vec2 c = k->Measure(fillsWidth ? innerHint : -1);
    // A row adds up widths and takes the greatest height, a column the reverse; children laid over
    // each other need the greatest of both.
    switch (kind) {
      case LayoutKind::Row: m.x += c.x, m.y = std::max(m.y, c.y); break;
      case LayoutKind::Column: m.y += c.y, m.x = std::max(m.x, c.x); break;
      default: m.x = std::max(m.x, c.x), m.y = std::max(m.y, c.y); break;
    }
  }
  const float gaps = kids.size() > 1 ? spacing * static_cast<float>(kids.size() - 1) : 0;
  if (kind == LayoutKind::Row) m.x += gaps;
  if (kind == LayoutKind::Column) m.y += gaps;
  return {m.x + padding.left + padding.right, m.y + padding.top + padding.bottom};
}

// Takes a rectangle in the parent's space, x and y being its low corner. The object's position is
// its pivot: {10, 20, 100, 40} with a centred pivot puts it at (60, 40). Children are then placed
// relative to that pivot, in a rectangle starting at (-50, -20), less the padding. The z position
// is left alone.
void LayoutNode::Arrange(const Rect& rect) {
  rect_ = rect;
  GameObject& go = gameObject();
  const float W = std::max(rect.width, 0.f), H = std::max(rect.height, 0.f);
  Vec2 po{0.5f, 0.5f};
  if (auto* w = go.GetComponent<Widget>()) {
    po = w->pivotOffset();
    w->SetDimensions(static_cast<int>(std::lround(W)), static_cast<int>(std::lround(H)));
  }
  const float z = go.localPosition().z;
  go.SetLocalPosition({rect.x + po.x * W, rect.y + po.y * H, z});
  const Rect own{-po.x * W, -po.y * H, W, H};
  // A scroll view is set up again only at a new size: a pass for some other change leaves it
  // scrolled where it is.
  if (kind == LayoutKind::Scroll && (W != lastSize_.x || H != lastSize_.y)) ArrangeScroll(W, H);
  ArrangeChildren({own.x + padding.left, own.y + padding.bottom, std::max(0.f, W - padding.left - padding.right),
                   std::max(0.f, H - padding.top - padding.bottom)});
  // The old size must stand until here, because ArrangeScroll works out the former clip height
  // from it. The callback comes last, so it finds the children already placed, and it is skipped
  // when the size is the same.
  const Vec2 size{W, H};
  if (size.x != lastSize_.x || size.y != lastSize_.y) {
    lastSize_ = size;
    if (onResized) onResized(size);
  }
}

// Gives the node a size where it stands, without moving it: the rectangle is derived from the
// present position. It neither calls onResized nor sets up a scroll view, and since the size is
// remembered, a later Arrange at the same size does neither as well.
void LayoutNode::Fit(Vec2 size) {
  const float W = std::max(size.x, 0.f), H = std::max(size.y, 0.f);
  Vec2 po{0.5f, 0.5f};
  if (auto* w = gameObject().GetComponent<Widget>()) {
    po = w->pivotOffset();
    w->SetDimensions(static_cast<int>(std::lround(W)), static_cast<int>(std::lround(H)));
  }
  const Vec3 at = gameObject().localPosition();
  rect_ = {at.x - po.x * W, at.y - po.y * H, W, H};
  ArrangeChildren({-po.x * W + padding.left, -po.y * H + padding.bottom,
                   std::max(0.f, W - padding.left - padding.right), std::max(0.f, H - padding.top - padding.bottom)});
  lastSize_ = {W, H};
}

// Uses the first child that carries a ScrollView, and inside it the first child with a widget as
// the content. The view is put back to its unscrolled state, the content is resized, and then the
// scroll distance is restored.
void LayoutNode::ArrangeScroll(float W, float H) {
  ScrollView* scroll = nullptr;
  for (auto& child : gameObject().children()) {
    if (child->destroyed()) continue;
    if ((scroll = child->GetComponent<ScrollView>())) break;
  }
  if (!scroll) return;
  GameObject& view = scroll->gameObject();
  // How far down the content is scrolled, as a share of how far it can be: the same share shows
  // about the same place of a text wrapped again at the new width.
  const float scrolled = view.localPosition().y;
  const float oldClip = lastSize_.y - clipInset.top - clipInset.bottom;
  float oldContent = 0;
  const float z = view.localPosition().z;
  view.SetLocalPosition({0, 0, z});
  // The clip region is given by its centre and size, hence the half differences: a left inset of
  // 10 alone moves the centre by 5 and takes 10 off the width.
  if (Panel* clip = view.GetComponent<Panel>()) {
    clip->SetBaseClipRegion({(clipInset.left - clipInset.right) * 0.5f, (clipInset.bottom - clipInset.top) * 0.5f,
                             std::max(0.f, W - clipInset.left - clipInset.right),
                             std::max(0.f, H - clipInset.top - clipInset.bottom)});
    clip->SetClipOffset({0, 0});
  }
  float newContent = 0;
  for (auto& child : view.children()) {
    auto* content = child->destroyed() ? nullptr : child->GetComponent<Widget>();
    if (!content) continue;
    // Read before the width changes, as a label's height may follow from it; the old scroll range
    // needs the former height.
    oldContent = static_cast<float>(content->height());
    content->SetWidth(static_cast<int>(std::lround(std::max(0.f, W - padding.left - padding.right))));
    const float cz = child->localPosition().z;
    child->SetLocalPosition({(padding.left - padding.right) * 0.5f, std::floor(H * 0.5f) - padding.top, cz});
    // Text wrapped again at the new width has its new height before the view is held to it.
    if (auto* label = dynamic_cast<Label*>(content)) label->UpdateLayout();
    // Follows the label's layout so that the touch area is made from the final height.
    content->ResizeCollider();
    newContent = static_cast<float>(content->height());
    break;
  }
  // The range is how much the content exceeds the clip height. Scrolled by 250 of 1000, a new
  // range of 500 gives 250 * 0.5 = 125. The factor is capped at 1, so a longer range keeps the old
  // distance. If the content fitted before or fits now, the view stays at the top.
  const float oldRange = oldContent - oldClip, newRange = newContent - (H - clipInset.top - clipInset.bottom);
  if (scrolled > 0 && oldRange > 0 && newRange > 0 && scroll->isActiveAndEnabled()) {
    scroll->MoveRelative({0, std::round(scrolled * std::min(1.f, newRange / oldRange)), 0});
    scroll->RestrictWithinBounds(true);
  }
}

// Measures each cell at the final column width, then shares the height among the rows. A row is as
// tall as its tallest cell and stretches by the largest stretch in it.
void LayoutNode::ArrangeGrid(const Rect& inner) {
  const auto kids = Children();
  const size_t n = static_cast<size_t>(std::max(columns, 1));
  const size_t rows = (kids.size() + n - 1) / n;
  // Equal columns: only text wrapped at a column's width makes a row taller.
  const float width = std::max(0.f, inner.width - spacing * static_cast<float>(n - 1)) / static_cast<float>(n);
  std::vector<float> heights(rows, 0), stretches(rows, 0);
  for (size_t i = 0; i < kids.size(); ++i) {
    heights[i / n] = std::max(heights[i / n], kids[i]->Measure(width).y);
    stretches[i / n] = std::max(stretches[i / n], kids[i]->stretch);
  }
  // Above zero only when no row stretches; justify then decides how much of it is left over the
  // first row.
  const float leftover =
      Share(heights, stretches, std::max(0.f, inner.height - spacing * static_cast<float>(rows > 0 ? rows - 1 : 0)));
  float f = 0;
  if (justify == LayoutAlign::Center) f = 0.5f;
  if (justify == LayoutAlign::End) f = 1;
  float top = inner.y + inner.height - leftover * f;
  for (size_t r = 0; r < rows; ++r) {
    const float y1 = std::round(top), y0 = std::round(top - heights[r]);
    for (size_t col = 0; col < n && r * n + col < kids.size(); ++col) {
      const float left = inner.x + static_cast<float>(col) * (width + spacing);
      // Both edges are rounded, not the width, so neighbours meet without a gap and errors do not
      // add up. Three columns in 100 without spacing run 0 to 33, 33 to 67 and 67 to 100.
      const float x0 = std::round(left), x1 = std::round(left + width);
      ArrangeIn(*kids[r * n + col], {x0, y0, x1 - x0, y1 - y0});
    }
    top -= heights[r] + spacing;
  }
}

// Places the children in the padded area, given in this node's own space. A leaf or stack gives
// each child the whole area; a row or column first shares out its length, then aligns each child
// across it.
void LayoutNode::ArrangeChildren(const Rect& inner) {
  const auto kids = Children();
  if (kids.empty()) return;
  if (kind == LayoutKind::Leaf || kind == LayoutKind::Stack) {
    for (LayoutNode* k : kids) ArrangeIn(*k, inner);
    return;
  }
  if (kind == LayoutKind::Grid) return ArrangeGrid(inner);
  const bool row = kind == LayoutKind::Row;
  const size_t n = kids.size();
  const float length = row ? inner.width : inner.height;
  const float avail = std::max(0.f, length - spacing * static_cast<float>(n - 1));
  std::vector<float> sizes(n), stretches(n);
  for (size_t i = 0; i < n; ++i) {
    // The same hint rule as in MeasureContent; with another one the sizes here would not match the
    // space this node asked for.
    const bool fillsWidth = !row && kids[i]->cross == LayoutAlign::Fill;
    sizes[i] = Along(kids[i]->Measure(fillsWidth ? inner.width : -1), row);
    stretches[i] = kids[i]->stretch;
  }
  const float leftover = Share(sizes, stretches, avail);
  float f = 0;
  if (justify == LayoutAlign::Center) f = 0.5f;
  if (justify == LayoutAlign::End) f = 1;
  // A row starts at the left edge and moves right, a column starts at the top and moves down.
  // Leftover 40 with Center leaves 20 before the first child.
  float cursor = row ? inner.x + leftover * f : inner.y + inner.height - leftover * f;
  for (size_t i = 0; i < n; ++i) {
    LayoutNode* k = kids[i];
    Rect r;
    if (row) {
      const float x0 = std::round(cursor), x1 = std::round(cursor + sizes[i]);
      float h = inner.height;
      // The width is settled by now, so wrapping text gets the height it needs at that width, held
      // to the height of the row.
      if (k->cross != LayoutAlign::Fill) h = std::min(k->Measure(x1 - x0).y, inner.height);
      r = {x0, Place(k->cross, inner.y, inner.height, h, true), x1 - x0, h};
      cursor += sizes[i] + spacing;
    } else {
      const float y1 = std::round(cursor), y0 = std::round(cursor - sizes[i]);
      float w = inner.width;
      if (k->cross != LayoutAlign::Fill) w = std::min(k->Measure(-1).x, inner.width);
      r = {Place(k->cross, inner.x, inner.width, w, false), y0, w, y1 - y0};
      cursor -= sizes[i] + spacing;
    }
    // The cursor has already moved by the full slot, so a child cut to its maximum sits centred in
    // its slot and its siblings do not close up.
    k->Arrange(Capped(*k, r));
  }
}

// --- LayoutRoot ---

const std::vector<LayoutRoot*>& LayoutRoot::All() { return Roots(); }

// The flag keeps a root from being listed twice. A root that was off is laid out afresh, whatever
// its old signature says.
void LayoutRoot::OnEnable() {
  if (!listed_) Roots().push_back(this), listed_ = true;
  laidOut_ = false;
}

// Does nothing when called again, which matters because OnDestroy calls it too, possibly after a
// disable.
void LayoutRoot::OnDisable() {
  if (listed_) std::erase(Roots(), this), listed_ = false;
}

void LayoutRoot::OnDestroy() { OnDisable(); }

// The area the root may use, in its parent's space. The window is centred on the world origin, one
// world unit per pixel; under a parent at the origin with scale 0.5, a width of 800 runs from -800
// to 800. The offsets are taken off afterwards, so they are in the parent's units.
Rect LayoutRoot::WindowRect() const {
  const auto& d = engine().device();
  const float w = static_cast<float>(d.screenWidth), h = static_cast<float>(d.screenHeight);
  const GameObject* parent = gameObject().parent();
  Vec3 lo{-w * 0.5f, -h * 0.5f, 0}, hi{w * 0.5f, h * 0.5f, 0};
  if (parent) lo = parent->InverseTransformPoint(lo), hi = parent->InverseTransformPoint(hi);
  Rect r{lo.x + offsets.left, lo.y + offsets.bottom, hi.x - lo.x - offsets.left - offsets.right,
         hi.y - lo.y - offsets.top - offsets.bottom};
  if (above && above->activeInHierarchy() && parent) {
    // An object laid out by a root of its own (the banner) is placed first.
    if (auto* first = above->GetComponent<LayoutRoot>();
        first && first != this && first->isActiveAndEnabled() && first->NeedsLayout())
      first->LayoutNow();
    const Bounds b = RelativeWidgetBounds(*parent, *above);
    // The area's bottom edge rises to the top of that object, so this root sits over it. From -300
    // to 300 with the object ending at -220, a height of 520 is left. The rise stops at the area's
    // top, where the height is 0.
    if (!b.empty && b.max.y > r.y) {
      const float top = r.y + r.height;
      r.y = std::min(b.max.y, top);
      r.height = top - r.y;
    }
  }
  return r;
}

// Held at both sides of an axis, the node spans the area; at one side, it takes its measured size
// there; at neither, it is centred. A measured 200 in a width of 800 starts at 600 when held
// right. The width is passed as a hint only when it is certain.
void LayoutRoot::LayoutNow() {
  auto* node = gameObject().GetComponent<LayoutNode>();
  if (!node) return;
  const Rect win = WindowRect();
  const Vec2 m = node->Measure(left && right ? win.width : -1);
  Rect r = win;
  if (!(left && right)) {
    r.width = std::min(m.x, win.width);
    r.x = left ? win.x : right ? win.x + win.width - r.width : std::round(win.x + (win.width - r.width) * 0.5f);
  }
  if (!(top && bottom)) {
    r.height = std::min(m.y, win.height);
    r.y = bottom ? win.y : top ? win.y + win.height - r.height : std::round(win.y + (win.height - r.height) * 0.5f);
  }
  node->Arrange(r);
  // Taken after arranging, because arranging itself changes what is hashed; an earlier value would
  // differ at the next check and cause another layout.
  signature_ = Signature();
  laidOut_ = true;
}

uint64_t LayoutRoot::Signature() const {
  uint64_t h = 1469598103934665603ull;
  const auto& d = engine().device();
  // Width goes in the upper half and height in the lower, so 800x600 and 600x800 hash differently.
  h = Mix(h, static_cast<uint64_t>(d.screenWidth) << 32 | static_cast<uint32_t>(d.screenHeight));
  if (const GameObject* parent = gameObject().parent()) {
    const Vec3 p = parent->worldPosition(), s = parent->worldScale();
    h = Mix(Mix(Mix(h, Bits(p.x)), Bits(p.y)), Bits(s.x));
  }
  if (above) {
    const bool on = above->activeInHierarchy();
    h = Mix(h, on ? 3 : 5);
  }
  if (const auto* node = gameObject().GetComponent<LayoutNode>()) h = TreeSignature(*node, h);
  return h;
}

// Not free: past the first layout it walks the whole tree and lays out measured labels that are
// due.
bool LayoutRoot::NeedsLayout() const { return !laidOut_ || Signature() != signature_; }

// --- LayoutPass ---

LayoutPass::LayoutPass(engine::Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
// The engine is given this pass at construction, so the pass must leave before it is gone, and the
// engine must outlive it.
LayoutPass::~LayoutPass() { engine_.RemoveSystem(this); }

void LayoutPass::PostLateUpdate() {
  // Taken before the pass: what the pass itself moves is checked once more next frame.
  const uint64_t revision = engine_.sceneRevision();
  const auto& d = engine_.device();
  // Spares computing the signatures in frames where neither the scene nor the screen size changed.
  if (revision == seenRevision_ && d.screenWidth == seenWidth_ && d.screenHeight == seenHeight_) return;
  seenRevision_ = revision;
  seenWidth_ = d.screenWidth, seenHeight_ = d.screenHeight;
  Run(engine_);
}

void LayoutPass::Run(engine::Engine& engine) {
  // Works on a copy, since a layout can run onResized callbacks, and these may enable, disable or
  // remove roots while the loop runs. For the same reason each reference is tested again at its
  // turn. A root already laid out on behalf of another then needs no second layout.
  std::vector<engine::Ref<LayoutRoot>> roots;
  for (LayoutRoot* r : LayoutRoot::All())
    if (&r->engine() == &engine) roots.emplace_back(r);
  for (auto& r : roots) {
    if (r && r->isActiveAndEnabled() && r->NeedsLayout()) r->LayoutNow();
  }
}

// --- bounds check ---

namespace {

struct Box {
  float x0, y0, x1, y1;
};

// Corners 0 and 2 are taken as opposite ones; min and max put them in order when a negative scale
// flips the widget.
Box WorldBox(const Widget& w) {
  const auto c = w.worldCorners();
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

// Without a widget there is just the arranged rectangle, which is in the parent's space and so
// goes through the parent's transform.
Box WorldBox(const LayoutNode& n) {
  const GameObject& go = n.gameObject();
  if (const auto* w = go.GetComponent<Widget>()) return WorldBox(*w);
  const Rect& r = n.rect();
  const GameObject* p = go.parent();
  Vec3 a{r.x, r.y, 0}, b{r.x + r.width, r.y + r.height, 0};
  if (p) a = p->TransformPoint(a), b = p->TransformPoint(b);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The shared part must be deeper than the tolerance along both axes. Boxes that touch share 0, and
// 0 to 50 against 49 to 100 shares 1, which passes at a tolerance of 1.
bool Overlap(const Box& a, const Box& b, float tol) {
  return std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > tol && std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > tol;
}

bool TextOverflows(const Label& label, Vec2 printed, float tolLocal) {
  return printed.x > static_cast<float>(label.width()) + tolLocal ||
         printed.y > static_cast<float>(label.height()) + tolLocal;
}

bool Inside(const Box& in, const Box& out, float tol) {
  return in.x0 >= out.x0 - tol && in.y0 >= out.y0 - tol && in.x1 <= out.x1 + tol && in.y1 <= out.y1 + tol;
}

// Labels below a leaf that no node places (a list's rows, a scroll panel's text): their text fits
// their own rectangle, and they stay inside the leaf (across only, below a clipping panel, where
// the text may scroll along the other axis).
// The leaf's own child nodes are its layout's and checked as such; nodes further down (a list
// row laid out in place) are content like the rest.
void CheckContent(const GameObject& g, const std::string& leafPath, const Box& leaf, bool clipped, float tol,
                  float tolLocal, std::vector<std::string>& out, bool top = true) {
  for (auto& child : g.children()) {
    if (!child->activeSelf() || child->destroyed() || (top && child->GetComponent<LayoutNode>())) continue;
    const auto* panel = child->GetComponent<Panel>();
    // Clipping carries over to everything below the panel, while the leaf's box stays the
    // reference at any depth.
    const bool clips = clipped || (panel && panel->hasClipping());
    if (const auto* label = child->GetComponent<Label>(); label && label->isActiveAndEnabled() && label->isVisible()) {
      const std::string path = PathOf(*child);
      if (TextOverflows(*label, label->printedSize(), tolLocal)) out.push_back(path + " text does not fit");
      const Box b = WorldBox(*label);
      const bool inside = clips ? b.x0 >= leaf.x0 - tol && b.x1 <= leaf.x1 + tol : Inside(b, leaf, tol);
      if (!inside) out.push_back(path + " leaves its parent " + leafPath);
    }
    CheckContent(*child, leafPath, leaf, clips, tol, tolLocal, out, false);
  }
}

// Checks a node against the window, its text against its own size, its children against its box,
// then descends. Boxes are compared in world units with tol, text in label units with tolLocal.
// One misplaced child can give several messages.
void Check(const LayoutNode& n, const Box& window, float tol, float tolLocal, std::vector<std::string>& out) {
  const Box box = WorldBox(n);
  const std::string path = PathOf(n.gameObject());
  if (!Inside(box, window, tol)) out.push_back(path + " leaves the window");
  if (n.kind == LayoutKind::Leaf) {
    if (const auto* label = n.gameObject().GetComponent<Label>()) {
      const Vec2 printed = label->printedSize();
      if (TextOverflows(*label, printed, tolLocal))
        out.push_back(path + " text does not fit (" + std::to_string(printed.x) + "x" + std::to_string(printed.y) +
                      " in " + std::to_string(label->width()) + "x" + std::to_string(label->height()) + ")");
    }
  }
  if (n.kind == LayoutKind::Leaf || n.kind == LayoutKind::Scroll)
    CheckContent(n.gameObject(), path, box, false, tol, tolLocal, out);
  const auto kids = n.Children();
  std::vector<Box> boxes;
  for (const LayoutNode* k : kids) {
    boxes.push_back(WorldBox(*k));
    if (!Inside(boxes.back(), box, tol)) out.push_back(PathOf(k->gameObject()) + " leaves its parent " + path);
  }
  // Children of a stack or leaf share one area on purpose, so they are not compared. Starting j
  // after i reports each pair once.
  if (n.kind == LayoutKind::Row || n.kind == LayoutKind::Column || n.kind == LayoutKind::Grid) {
    for (size_t i = 0; i < kids.size(); ++i)
      for (size_t j = i + 1; j < kids.size(); ++j)
        if (Overlap(boxes[i], boxes[j], tol))
          out.push_back(PathOf(kids[i]->gameObject()) + " overlaps " + PathOf(kids[j]->gameObject()));
  }
  for (const LayoutNode* k : kids) Check(*k, window, tol, tolLocal, out);
}

}  // namespace

// Returns one message per problem found. An empty list also comes back when the root has no node
// or is not active, so it does not prove that anything was checked.
std::vector<std::string> CheckLayoutBounds(const GameObject& root, float tolerance) {
  std::vector<std::string> out;
  const auto* node = root.GetComponent<LayoutNode>();
  if (!node || !root.activeInHierarchy()) return out;
  const auto& d = root.engine().device();
  const float w = static_cast<float>(d.screenWidth), h = static_cast<float>(d.screenHeight);
  // The floor keeps a zero scale from giving a zero tolerance product. A tolerance of 1 at scale 2
  // allows 2 world units; at scale 0.5 it is raised to 1.
  const float scale = std::max(root.worldScale().x, 1e-6f);
  // Layouts place and size in whole units; below one pixel a unit's rounding is a pixel's at most.
  Check(*node, {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f}, std::max(tolerance * scale, 1.0f), tolerance, out);
  return out;
}

}  // namespace lectio::ui
