#pragma once
// Index arithmetic of the recycling list, kept free of scene objects so it can be checked alone.
#include <algorithm>
#include <cmath>

#include "platform/engine/math.hpp"

namespace lectio::list {

// Data rows for `items` entries at `perLine` items per row; the division is done in single
// precision and rounded up, as the row count has always been computed. perLine <= 0: one each.
inline int RowsForItems(int items, int perLine) {
  if (perLine <= 0) return items;
  return static_cast<int>(std::ceil(static_cast<float>(items) / static_cast<float>(perLine)));
}

// Row index for an item index (SetStartIndex, GetJumpIndexForItem share the rounding).
inline int RowForItem(int item, int perLine) { return RowsForItems(item, perLine); }

// Rows that fit into `visible` units at `step` units a row, truncated; a non-positive step fits none.
inline int FittingRows(float visible, float step) {
  if (!(step > 0.0f) || !(visible > 0.0f)) return 0;
  float n = visible / step;
  if (n >= 1e9f) return 1000000000;
  return static_cast<int>(n);
}

// The pool: the fitting rows plus the extra buffer, never more than there are rows.
inline int PoolSizeFor(int fitting, int extraBuffer, int rowCount) {
  int pool = extraBuffer + fitting;
  return rowCount < pool ? rowCount : pool;
}

// What a jump to a data row does: fill from `start` and, when `pending`, scroll `moveBy` rows on
// at the next layout pass.
struct JumpPlan {
  bool valid = false;  // false: the list is empty, nothing happens
  int start = 0;
  bool pending = false;
  int moveBy = 0;
};

// `poolSize` is the pool of the previous fill; `visibleRows` the rows that fit into the view.
// When the pool covers every row, the target is scrolled to the last visible line only when it
// lies below the view; a short list that fits wholly is never scrolled off its first row.
inline JumpPlan PlanJump(int index, int rowCount, int poolSize, int extraBuffer, int visibleRows) {
  JumpPlan plan;
  if (rowCount <= 0) return plan;
  plan.valid = true;
  int a = std::clamp(index, 0, rowCount - 1);
  if (poolSize < rowCount) {
    if (rowCount - a < poolSize) {
      plan.pending = true;
      plan.moveBy = std::min(extraBuffer, a - (rowCount - poolSize));
      a = rowCount - poolSize;
    }
  } else {
    int visible = std::max(visibleRows, 1);
    if (a >= visible) {
      plan.pending = true;
      plan.moveBy = a - visible + 1;
    }
    a = 0;
  }
  plan.start = a;
  return plan;
}

// Where a fill starts and how far it scrolls on so that data row `row` sits in the middle of the
// view, as far as the ends of the list allow: the top row is row - visible / 2, and a fill never
// starts so late that the pool would run past the last row.
struct CentrePlan {
  int start = 0;
  int moveBy = 0;
};
inline CentrePlan PlanCentre(int row, int rowCount, int visibleRows, int extraBuffer) {
  CentrePlan plan;
  if (rowCount <= 0) return plan;
  const int visible = std::max(visibleRows, 1);
  row = std::clamp(row, 0, rowCount - 1);
  const int top = std::clamp(row - visible / 2, 0, std::max(0, rowCount - visible));
  const int pool = PoolSizeFor(visibleRows, extraBuffer, rowCount);
  plan.start = std::min(top, rowCount - pool);
  plan.moveBy = top - plan.start;
  return plan;
}

// Grid position of column k on data row d with C items per row (HasRealIndex/GetRealIndexForItem).
inline int RealIndexForItem(int d, int k, int perLine) {
  if (d < 0) return 0;
  if (perLine <= 0) return d;
  return std::min(k, perLine - 1) + d * perLine;
}
inline bool HasRealIndex(int d, int k, int perLine, int lastRealIndex) {
  if (d < 0) return lastRealIndex > 0;
  return RealIndexForItem(d, k, perLine) < lastRealIndex;
}

// The toolkit's spring-dampened displacement of a velocity over `elapsed` seconds.
inline engine::Vec3 SpringDampenOffset(engine::Vec3 velocity, float strength, float elapsed) {
  if (elapsed > 1.0f) elapsed = 1.0f;
  float dampeningFactor = 1.0f - strength * 0.001f;
  int ms = static_cast<int>(std::lround(elapsed * 1000.0f));
  float totalDampening = std::pow(dampeningFactor, static_cast<float>(ms));
  engine::Vec3 vTotal = velocity * ((totalDampening - 1.0f) / std::log(dampeningFactor));
  return vTotal * 0.06f;
}

}  // namespace lectio::list
