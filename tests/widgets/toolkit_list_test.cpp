// The list on the real toolkit: a clipping Panel with a ScrollView on the list's object, a Table
// with a CenterOnChild below it, rows that forward drags; the content springs and glides.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/panel.hpp"
#include "widgets/toolkit_list_rig.hpp"

namespace lectio::testing {
namespace {

TEST(ToolkitList, JumpShowsTheTargetRowInTheClip) {
  ToolkitPager p;
  p.list->SetItemCount(100);
  p.list->JumpToIndex(99);
  ASSERT_EQ(p.list->poolSize(), 3);
  EXPECT_EQ(p.list->GetCurPageNumber(), 99);
  p.Step(2);
  EXPECT_EQ(p.list->GetCurPageNumber(), 99);
  UIInfiniteScrollItem* last = p.list->ItemInSlot(p.list->SlotOf(99));
  EXPECT_TRUE(p.panel->IsVisible(*last->thisWidget));
  EXPECT_FALSE(p.panel->IsVisible(*p.list->ItemInSlot(p.list->SlotOf(97))->thisWidget));
  ASSERT_NE(p.list->widget.get(), nullptr) << "the layout pass made the sizing widget";
  EXPECT_EQ(p.list->widget->height(), 100 * 100);
  EXPECT_EQ(last->thisWidget->height(), 100) << "rows size themselves when they start";

  p.list->JumpToIndex(40);
  p.Step(2);
  EXPECT_EQ(p.list->GetCurPageNumber(), 40);
}

TEST(ToolkitList, PageMovesSpringToTheNextRow) {
  ToolkitPager p;
  p.list->SetItemCount(10);
  p.Step();
  for (int expected : {1, 2, 3}) {
    p.list->MoveToNextIndex();
    p.Step(90);
    EXPECT_EQ(p.list->GetCurPageNumber(), expected);
  }
  EXPECT_EQ(p.SortedPool(), (std::vector<int>{2, 3, 4}));
  p.list->MoveToPrevIndex();
  p.Step(90);
  EXPECT_EQ(p.list->GetCurPageNumber(), 2);
  EXPECT_EQ(p.SortedPool(), (std::vector<int>{1, 2, 3}));
}

// On the real toolkit the spring must carry the view to the previous row after a jump.
TEST(ToolkitList, FirstStepBackAfterAJumpSpringsToThePreviousRow) {
  ToolkitPager p;
  p.list->SetItemCount(100);
  p.Step();
  p.list->JumpToIndex(31);
  p.Step(2);
  p.list->MoveToPrevIndex();
  p.Step(90);
  EXPECT_EQ(p.list->GetCurPageNumber(), 30);
  UIInfiniteScrollItem* shown = p.list->ItemInSlot(p.list->SlotOf(30));
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(p.panel->IsVisible(*shown->thisWidget));
}

// A finger drags the list through 300 rows and past its end; the glide and the snap follow.
TEST(ToolkitList, DragThroughTheListNeverLeavesIt) {
  constexpr int kRows = 300;
  ToolkitPager p;
  p.list->SetItemCount(kRows);
  p.Step();
  int drags = 0;
  p.scroll->onDragStarted = [&] { ++drags; };
  auto checkPool = [&] {
    std::vector<int> pool = p.SortedPool();
    ASSERT_GE(pool.front(), 0);
    ASSERT_LT(pool.back(), kRows);
    ASSERT_EQ(pool.back() - pool.front(), 2);
    for (const Heard& h : p.journal->heard) ASSERT_TRUE(h.index >= 0 && h.index < kRows);
    // Whatever the clip shows is a row the pool holds.
    int shown = p.list->GetCurPageNumber();
    ASSERT_TRUE(p.list->IsHeld(shown));
  };
  p.scroll->Press(true);
  for (int f = 0; f < kRows * 4; ++f) {
    p.scroll->Drag({0, 30});
    p.Step();
    checkPool();
  }
  p.scroll->Press(false);
  p.Step(240);
  checkPool();
  EXPECT_EQ(drags, 1);
  EXPECT_EQ(p.journal->heard.size(), 2u * (kRows - 3)) << "each row object moved on row by row";
  EXPECT_EQ(p.SortedPool(), (std::vector<int>{kRows - 3, kRows - 2, kRows - 1}));
  EXPECT_EQ(p.list->GetCurPageNumber(), kRows - 1) << "the spring brings the last row back into the clip";

  p.scroll->Press(true);
  for (int f = 0; f < kRows * 4; ++f) {
    p.scroll->Drag({0, -30});
    p.Step();
    checkPool();
  }
  p.scroll->Press(false);
  p.Step(240);
  EXPECT_EQ(p.SortedPool(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p.list->GetCurPageNumber(), 0);
  EXPECT_EQ(p.list->rowsCreated(), 3);
}

}  // namespace
}  // namespace lectio::testing
