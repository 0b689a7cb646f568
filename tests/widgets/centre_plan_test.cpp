// Where a fill starts, and how far it scrolls on, to show a data row in the middle of the view.
#include <gtest/gtest.h>

#include "widgets/list_math.hpp"

namespace lectio::list {
namespace {

TEST(PlanCentre, PutsTheRowInTheMiddleAsFarAsTheEndsAllow) {
  struct Case {
    int row, rows, visible;
    int start, moveBy;
  } cases[] = {
      {0, 66, 10, 0, 0},    // the first row stays at the top
      {29, 66, 10, 24, 0},  // five rows above it
      {60, 66, 10, 54, 1},  // near the end the pool ends at the last row and scrolls on
      {65, 66, 10, 54, 2},  // the last row: the view ends with it
      {3, 6, 10, 0, 0},     // a list that fits never scrolls
      {-4, 66, 10, 0, 0},   // outside the list: brought to its ends
      {500, 66, 10, 54, 2}, {7, 30, 7, 4, 0}, {29, 30, 7, 21, 2},
  };
  for (const Case& c : cases) {
    const CentrePlan plan = PlanCentre(c.row, c.rows, c.visible, 2);
    EXPECT_EQ(plan.start, c.start) << c.row << " of " << c.rows;
    EXPECT_EQ(plan.moveBy, c.moveBy) << c.row << " of " << c.rows;
  }
}

}  // namespace
}  // namespace lectio::list
