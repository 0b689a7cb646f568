/*
 * Places child objects in a grid in three passes: measure every cell and keep the largest width
 * per column and height per row, position the cells from the top left, then shift them all if
 * another pivot is wanted. The measuring must finish first, since a later row can widen a column.
 * Only x and y are changed; z stays as it was.
 */
#include "platform/ui/table.hpp"

#include <algorithm>

#include "platform/ui/ui_math.hpp"
#include "platform/ui/widget_bounds.hpp"

namespace lectio::ui {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

std::vector<GameObject*> Table::GetChildList() const {
  std::vector<GameObject*> list;
  for (size_t i = 0; i < gameObject().childCount(); ++i) {
    GameObject* c = gameObject().child(i);
    if (c->destroyed() || (hideInactive && !c->activeSelf())) continue;
    list.push_back(c);
  }
  if (sorting == Sorting::Alphabetic) {
    // Stable, so children with equal names keep their order in the hierarchy.
    std::stable_sort(list.begin(), list.end(), [](GameObject* a, GameObject* b) { return a->name() < b->name(); });
  }
  return list;
}

void Table::LateUpdate() {
  if (!repositionNow) return;
  // Cleared before the layout, so a request made from onReposition survives to the next
  // LateUpdate.
  repositionNow = false;
  Reposition();
}

void Table::Reposition() {
  const std::vector<GameObject*> children = GetChildList();
  const size_t n = children.size();
  // At least one column even without children, as the row count divides by it.
  const size_t cols = columns > 0 ? static_cast<size_t>(columns) : std::max<size_t>(n, 1);
  // Rounds up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
  const size_t rows = n == 0 ? 0 : (n + cols - 1) / cols;

  // Each cell's bounds in its child's space (scaled by the child), then column and row sizes.
  std::vector<Bounds> cells(n);
  std::vector<float> colWidth(cols, 0), rowHeight(rows, 0);
  for (size_t i = 0; i < n; ++i) {
    Bounds b = RelativeWidgetBounds(*children[i], *children[i], !hideInactive);
    // A child without widgets becomes a zero-sized cell at its own origin.
    if (b.empty) b.Encapsulate(Vec3{});
    const Vec3 s = children[i]->localScale();
    b.min = b.min.Scale(s);
    b.max = b.max.Scale(s);
    cells[i] = b;
    colWidth[i % cols] = std::max(colWidth[i % cols], b.size().x);
    rowHeight[i / cols] = std::max(rowHeight[i / cols], b.size().y);
  }

  // Top-left aligned cells, origin at the grid's top-left corner.
  float y = 0;
  for (size_t r = 0; r < rows; ++r) {
    float x = 0;
    for (size_t c = 0; c < cols; ++c) {
      const size_t i = r * cols + c;
      if (i >= n) break;
      const Bounds& b = cells[i];
      Vec3 pos = children[i]->localPosition();
      // Aligns the bounds' edge, not the child's origin: with x 0, padding 4 and a left bound of
      // -50 the child goes to 54, so its left edge is at 4.
      pos.x = x + padding.x - b.min.x;
      pos.y = -y - padding.y - b.max.y;
      children[i]->SetLocalPosition(pos);
      x += colWidth[c] + padding.x * 2;
    }
    y += rowHeight[r] + padding.y * 2;
  }

  if (pivot != Pivot::TopLeft && n > 0) {
    float width = 0;
    for (float w : colWidth) width += w + padding.x * 2;
    const float height = y;
    const Vec2 po = PivotOffset(pivot);
    // Shift so the grid's pivot point lands on the origin.
    const float fx = Lerp(0, width, po.x);
    const float fy = Lerp(-height, 0, po.y);
    for (GameObject* c : children) {
      Vec3 pos = c->localPosition();
      pos.x -= fx;
      pos.y -= fy;
      c->SetLocalPosition(pos);
    }
  }
  if (onReposition) onReposition();
}

}  // namespace lectio::ui
