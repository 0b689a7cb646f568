#include "widgets/ui_infinite_scroll_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.hpp"
#include "widgets/fake_list_toolkit.hpp"
#include "widgets/row_probe.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio::testing {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using E = ItemEventType;

// A one-row pager like the main reader's: the view is one row (plus one unit) high, so the pool
// holds three row objects.
struct Pager : ListRig {
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  explicit Pager(bool log = false) : ListRig(500, 101, 500, 100, ListMovement::Vertical, nullptr, log) {
    auto j = journal;
    list->itemPrefab = [j](engine::Engine& e, engine::GameObject* parent) {
      return MakeRow(e, parent, [j](engine::GameObject* g) { g->AddComponent<RowProbe>(j); });
    };
  }
  RowProbe* ProbeInSlot(int slot) {
    UIInfiniteScrollItem* it = list->ItemInSlot(slot);
    return it ? it->gameObject().GetComponent<RowProbe>() : nullptr;
  }
};

struct JumpCase {
  int index;
  int start;   // data row given to slot 0
  int moveBy;  // rows scrolled on by the layout pass; 0: none pending
  int page;    // data row centred afterwards
};

TEST(InfiniteScrollViewJump, HundredRowsPoolOfThree) {
  Pager p;
  p.list->SetItemCount(100);
  // The first jump comes in the same frame as the fill, as at the reader's start-up: the pending
  // offset must survive the fill's own layout pass.
  const JumpCase cases[] = {
      {98, 97, 1, 98}, {99, 97, 2, 99}, {97, 97, 0, 97}, {500, 97, 2, 99}, {-7, 0, 0, 0}, {40, 40, 0, 40},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.index);
    p.list->JumpToIndex(c.index);
    ASSERT_EQ(p.list->poolSize(), 3);
    EXPECT_EQ(p.list->startIndex(), c.start);
    EXPECT_EQ(p.Pool(), (std::vector<int>{c.start, c.start + 1, c.start + 2}));
    EXPECT_EQ(!p.list->isCompletedMove(), c.moveBy > 0);
    if (c.moveBy > 0) {
      EXPECT_EQ(p.list->MoveToIndex(), c.moveBy);
    }
    // Answered right away, before the deferred pass runs (screens caption the row at once).
    EXPECT_EQ(p.list->GetCurPageNumber(), c.page);
    p.Step(2);
    EXPECT_TRUE(p.list->isCompletedMove());
    EXPECT_FLOAT_EQ(p.tk->ScrolledBy(), 100.0f * static_cast<float>(c.moveBy));
    EXPECT_EQ(p.list->GetCurPageNumber(), c.page);
  }
}

TEST(InfiniteScrollViewJump, FourRowsPoolOfFourAndShortLists) {
  struct Case {
    int rows;
    float viewH;
    int index;
    int pool, moveBy;
  };
  const Case cases[] = {
      {4, 200, 3, 4, 2},  // two fit: the last row is brought to the bottom of the view
      {4, 200, 1, 4, 0}, {4, 200, 2, 4, 1}, {3, 200, 2, 3, 1},  // the pool is cut to the row count; still two rows fit
      {1, 500, 0, 1, 0},                                        // a list that fits wholly is never scrolled
      {2, 500, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, jump " + std::to_string(c.index));
    ListRig r(500, c.viewH, 500, 100);
    r.list->SetItemCount(c.rows);
    r.Step();
    r.list->JumpToIndex(c.index);
    EXPECT_EQ(r.list->poolSize(), c.pool);
    EXPECT_EQ(r.list->startIndex(), 0);
    r.Step();
    EXPECT_FLOAT_EQ(r.tk->ScrolledBy(), 100.0f * static_cast<float>(c.moveBy));
  }
}

TEST(InfiniteScrollViewJump, EmptyListIgnoresJumps) {
  ListRig r(500, 101, 500, 100);
  r.list->JumpToIndex(5);
  EXPECT_EQ(r.list->poolSize(), 1);
  EXPECT_EQ(r.list->GetLastIndex(), 0);
  EXPECT_EQ(r.list->GetCurPageNumber(), 0);
  EXPECT_EQ(r.list->GetJumpToIndex(5), 0);
}

// Each moved row sends exactly one OnDestroy for its old row, then one Start for its new one.
void ExpectMoves(Journal& j, const std::vector<std::pair<int, int>>& moves) {
  std::vector<Heard> want;
  for (auto [from, to] : moves) {
    want.push_back({E::OnDestroy, from});
    want.push_back({E::Start, to});
  }
  EXPECT_EQ(j.heard, want);
  j.heard.clear();
}

TEST(InfiniteScrollViewPaging, OneRowPagerMovesOneRowObjectAtATime) {
  Pager p;
  p.list->SetItemCount(10);
  p.Step();
  ASSERT_EQ(p.Pool(), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(p.list->GetCurPageNumber(), 0);

  p.list->MoveToNextIndex();  // 0 -> 1: only centres
  ExpectMoves(*p.journal, {});
  EXPECT_EQ(p.Pool(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p.list->GetCurPageNumber(), 1);

  p.list->MoveToNextIndex();  // 1 -> 2: the row of 0 goes below 2
  ExpectMoves(*p.journal, {{0, 3}});
  EXPECT_EQ(p.Pool(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(p.list->GetCurPageNumber(), 2);

  p.list->MoveToPrevIndex();  // 2 -> 1: the row of 3 goes back above 1
  ExpectMoves(*p.journal, {{3, 0}});
  EXPECT_EQ(p.Pool(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(p.list->GetCurPageNumber(), 1);

  p.list->MoveToPrevIndex();  // 1 -> 0 in the pool 0, 1, 2: nothing moves
  ExpectMoves(*p.journal, {});
  EXPECT_EQ(p.list->GetCurPageNumber(), 0);

  // At the far end the pool stops at the last row instead of wrapping.
  p.list->JumpToIndex(9);
  p.Step();
  p.journal->heard.clear();
  ASSERT_EQ(p.list->GetCurPageNumber(), 9);
  p.list->MoveToPrevIndex();  // 9 -> 8
  ExpectMoves(*p.journal, {});
  p.list->MoveToPrevIndex();  // 8 -> 7: the row of 9 goes above 7
  ExpectMoves(*p.journal, {{9, 6}});
  EXPECT_EQ(p.list->GetCurPageNumber(), 7);
  p.list->MoveToNextIndex();  // 7 -> 8
  ExpectMoves(*p.journal, {{6, 9}});
  p.list->MoveToNextIndex();  // 8 -> 9: 10 would be past the end
  ExpectMoves(*p.journal, {});
  EXPECT_EQ(p.list->GetCurPageNumber(), 9);

  // Every row component followed its row object.
  for (int s = 0; s < 3; ++s) EXPECT_EQ(p.ProbeInSlot(s)->shown, p.list->ItemInSlot(s)->itemDataIndex);
}

TEST(InfiniteScrollViewPaging, NoNextRowCentresNothingAndLogsInDiagnosticMode) {
  Pager p(true);
  p.list->SetItemCount(3);
  p.list->JumpToIndex(2);
  p.Step();
  LogCapture log;
  int centres = p.tk->centreCalls;
  p.list->MoveToNextIndex();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "next Item Number error"));
  EXPECT_EQ(p.tk->centreCalls, centres + 1);
  EXPECT_EQ(p.tk->lastCentred, nullptr);
  p.list->JumpToIndex(0);
  p.Step();
  p.list->MoveToPrevIndex();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "prev Item Number error"));
  EXPECT_EQ(p.Pool(), (std::vector<int>{0, 1, 2}));
}

// A jump fills the pool from its target, so nothing above it is held; the first step back must
// still centre the previous row (the view showed the jump's row under the previous row's
// captions). Each row of the table is jumped to, then stepped back from, and forward again.
TEST(InfiniteScrollViewPaging, FirstStepBackAfterAJumpCentresThePreviousRow) {
  const struct { int rows, jump; } cases[] = {{100, 40}, {100, 1}, {100, 97}, {100, 98}, {100, 99}, {4, 2}, {4, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, jump " + std::to_string(c.jump));
    Pager p;
    p.list->SetItemCount(c.rows);
    p.list->JumpToIndex(c.jump);
    p.Step(2);
    ASSERT_EQ(p.list->GetCurPageNumber(), c.jump);
    p.list->MoveToPrevIndex();
    ASSERT_NE(p.tk->lastCentred, nullptr);
    EXPECT_EQ(p.tk->lastCentred->GetComponent<UIInfiniteScrollItem>()->itemDataIndex, c.jump - 1);
    EXPECT_EQ(p.list->GetCurPageNumber(), c.jump - 1);
    const int back = std::min(2, c.jump);
    if (back == 2) p.list->MoveToPrevIndex();
    EXPECT_EQ(p.list->GetCurPageNumber(), c.jump - back);
    for (int i = 0; i < back; ++i) p.list->MoveToNextIndex();
    EXPECT_EQ(p.list->GetCurPageNumber(), c.jump);
    // The pool is still three neighbouring rows inside the list.
    std::vector<int> pool = p.Pool();
    std::sort(pool.begin(), pool.end());
    EXPECT_EQ(pool.back() - pool.front(), 2);
    EXPECT_GE(pool.front(), 0);
    EXPECT_LT(pool.back(), c.rows);
  }
}

TEST(InfiniteScrollViewPaging, ResumeRowFollowsTheLastMove) {
  Pager p;
  p.list->SetItemCount(10);
  p.Step();
  p.list->MoveToNextIndex();
  p.list->MoveToNextIndex();  // pool 3, 1, 2
  EXPECT_EQ(p.list->LastItemDataIndex(), 1);
  EXPECT_EQ(p.list->FixedOffset(), 1);
  p.list->SetItemCount(10, true);
  EXPECT_EQ(p.list->startIndex(), 2);
  EXPECT_EQ(p.Pool(), (std::vector<int>{2, 3, 4}));
  p.list->SetItemCount(10, false);
  EXPECT_EQ(p.list->startIndex(), 0);
}

// Drags a long pager from its first row past its last and back, a third of a row per frame.
TEST(InfiniteScrollViewDrag, LongDragKeepsEveryRowInsideTheList) {
  constexpr int kRows = 500;
  Pager p;
  p.list->SetItemCount(kRows);
  p.Step();
  p.journal->heard.clear();
  auto check = [&](float dy) {
    p.tk->Drag({0, dy, 0});
    p.Step();
    std::vector<int> pool = p.Pool();
    std::sort(pool.begin(), pool.end());
    ASSERT_GE(pool.front(), 0);
    ASSERT_LT(pool.back(), kRows);
    ASSERT_EQ(pool.back() - pool.front(), 2) << "the pool holds one window of rows";
    // The row under the view's centre is always held.
    float s = p.tk->ScrolledBy();
    int centred = std::clamp(static_cast<int>(std::floor((s + 50.5f) / 100.0f)), 0, kRows - 1);
    ASSERT_TRUE(p.list->IsHeld(centred)) << "scrolled " << s;
    for (const Heard& h : p.journal->heard) ASSERT_TRUE(h.index >= 0 && h.index < kRows);
  };
  for (int f = 0; f < kRows * 3 + 30; ++f) check(100.0f / 3);
  EXPECT_EQ(p.Pool().size(), 3u);
  std::vector<int> atEnd = p.Pool();
  std::sort(atEnd.begin(), atEnd.end());
  EXPECT_EQ(atEnd, (std::vector<int>{kRows - 3, kRows - 2, kRows - 1}));
  for (int f = 0; f < kRows * 3 + 60; ++f) check(-100.0f / 3);
  std::vector<int> atStart = p.Pool();
  std::sort(atStart.begin(), atStart.end());
  EXPECT_EQ(atStart, (std::vector<int>{0, 1, 2}));

  // Notifications came in OnDestroy/Start pairs, one pair per moved row.
  ASSERT_EQ(p.journal->heard.size() % 2, 0u);
  for (size_t i = 0; i < p.journal->heard.size(); i += 2) {
    EXPECT_EQ(p.journal->heard[i].type, E::OnDestroy);
    EXPECT_EQ(p.journal->heard[i + 1].type, E::Start);
    EXPECT_EQ(std::abs(p.journal->heard[i + 1].index - p.journal->heard[i].index), 3);
  }
  EXPECT_EQ(p.journal->heard.size(), 2u * 2u * (kRows - 3)) << "each way moves a row once per row";
  EXPECT_EQ(p.list->rowsCreated(), 3);
}

TEST(InfiniteScrollViewDrag, RowsTestVisibilityOnlyWhileThePanelMoves) {
  Pager p;
  p.list->SetItemCount(50);
  p.Step(3);
  EXPECT_EQ(p.tk->visibilityTests, 0);
  p.tk->Drag({0, 150, 0});  // row 0 leaves the view, row 1 is centred
  p.Step();
  EXPECT_GT(p.tk->visibilityTests, 0);
  UIInfiniteScrollItem* first = p.list->ItemInSlot(0);
  EXPECT_FALSE(first->isVisible);
  EXPECT_FALSE(first->thisCollider->enabled()) << "an invisible row takes no touches";
  p.tk->Rest();
  long before = p.tk->visibilityTests;
  p.Step(5);
  EXPECT_EQ(p.tk->visibilityTests, before);
  // Coming back only gives the touch area back.
  p.tk->Drag({0, -150, 0});
  p.Step();
  EXPECT_TRUE(first->isVisible);
  EXPECT_TRUE(first->thisCollider->enabled());
  EXPECT_EQ(p.Pool(), (std::vector<int>{0, 1, 2}));
}

TEST(InfiniteScrollViewDrag, PassStartedFromInsideAPassWaitsOneFrame) {
  Pager p;
  p.list->SetItemCount(50);
  p.Step();
  engine::RoutineHandle nested;
  bool updatingWhenStarted = false;
  p.list->AddEvent(ItemNotifyCallback([&](E t, int) {
    if (t != E::OnDestroy || !nested.done()) return;
    updatingWhenStarted = p.list->isUpdatingList();
    nested = p.engine.StartRoutine(p.list, p.list->ItemIsInvisible(1));
  }));
  p.tk->Drag({0, 150, 0});
  p.Step();
  p.tk->Drag({0, 100, 0});  // row 1 leaves the view: the row of 0 moves below 2
  p.Step();
  ASSERT_EQ(p.Pool(), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(updatingWhenStarted);
  EXPECT_FALSE(nested.done()) << "the inner pass waits for the next frame";
  EXPECT_FALSE(p.list->isUpdatingList());
  p.tk->Rest();
  p.Step();
  EXPECT_TRUE(nested.done());
  EXPECT_FALSE(p.list->isUpdatingList());
}

TEST(InfiniteScrollViewDrag, HorizontalListMovesRowsToTheRight) {
  ListRig r(101, 500, 100, 500, ListMovement::Horizontal);
  r.list->SetItemCount(10);
  r.Step();
  EXPECT_FLOAT_EQ(r.list->itemOffsetX, 100);
  EXPECT_FLOAT_EQ(r.list->itemOffsetY, 0);
  EXPECT_EQ(r.tk->contentW, 1000);
  r.list->MoveToNextIndex();
  r.list->MoveToNextIndex();
  ASSERT_EQ(r.Pool(), (std::vector<int>{3, 1, 2}));
  engine::Vec3 moved = r.list->ItemInSlot(0)->gameObject().localPosition();
  EXPECT_FLOAT_EQ(moved.x, 350);  // where data row 3 belongs
  EXPECT_FLOAT_EQ(moved.y, 0);
}

TEST(InfiniteScrollViewFill, CountsAndPlaceholders) {
  ListRig r(500, 500, 500, 100);
  r.list->maxPerLine = 2;
  r.list->SetItemCount(5);
  EXPECT_EQ(r.list->GetLastIndex(), 3);
  EXPECT_EQ(r.list->GetLastRealIndex(), 5);
  EXPECT_EQ(*r.list->indexDataList(), (ItemDataList{"item 0", "item 1", "item 2"}));
  EXPECT_EQ(r.list->poolSize(), 3) << "fewer rows than fit: one row object each";
  EXPECT_EQ(r.list->ItemInSlot(2)->lastRealIndex, 5);
  EXPECT_EQ(r.list->ItemInSlot(2)->lastIndex, 3);
  EXPECT_EQ(r.list->ItemInSlot(2)->maxPerLine, 2);
  EXPECT_EQ(r.list->ItemInSlot(2)->gameObject().name(), "item2");

  bool heard = false;
  r.list->AddCustomEvent(ItemCustomListener([&](const ItemValue&, const ItemValue&) { heard = true; }));
  std::vector<engine::GameObject*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(&r.list->ItemInSlot(i)->gameObject());
  for (int n : {0, -3}) r.list->SetItemCount(n);
  r.list->SetItemCount(0, true);
  EXPECT_EQ(r.list->GetLastRealIndex(), 5);
  EXPECT_EQ(r.list->GetLastIndex(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(&r.list->ItemInSlot(i)->gameObject(), rows[static_cast<size_t>(i)]);
  r.list->SendCustomEvent(0, 1);
  EXPECT_TRUE(heard);
}

TEST(InfiniteScrollViewFill, EveryFillRemovesEveryListenerAndRowsAddTheirsAtStart) {
  Pager p;
  p.list->SetItemCount(20);
  EXPECT_EQ(p.list->rowListenerCount(), 0u) << "the fill's own Start notifications reach no one";
  p.Step();
  EXPECT_EQ(p.list->rowListenerCount(), 3u);
  EXPECT_EQ(p.journal->starts, 3);
  EXPECT_EQ(p.journal->refreshes, 3) << "rows fill themselves when they start";
  p.list->AddCustomEvent(ItemCustomListener([](const ItemValue&, const ItemValue&) {}));
  ASSERT_EQ(p.list->GetCustomEvent()->listenerCount(), 1u);

  p.list->JumpToIndex(10);
  EXPECT_EQ(p.list->rowListenerCount(), 0u);
  EXPECT_EQ(p.list->GetCustomEvent()->listenerCount(), 0u);
  p.Step();
  EXPECT_EQ(p.table->childCount(), 3u) << "the old pool is gone at the end of the frame";
  EXPECT_EQ(p.journal->starts, 6);
  EXPECT_EQ(p.list->rowsCreated(), 6);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(p.ProbeInSlot(s)->shown, 10 + s);
}

TEST(InfiniteScrollViewFill, DataListFillsAndRefresh) {
  ListRig r(500, 101, 500, 100, ListMovement::Vertical, nullptr, true);
  LogCapture log;
  r.list->RefreshTableView();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "UIInfiniteScrollView.InitTableView() trying to refresh with no data"));
  r.list->InitTableView(ItemDataList{"a", 7, "c", "d"}, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "POOL SIZE:::3"));
  for (const char* name : {"item1", "item2", "item3"}) EXPECT_TRUE(log.Contains(LogLevel::Info, name)) << name;
  EXPECT_EQ(r.Pool(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(r.list->ItemInSlot(0)->label->text(), "") << "a non-text entry writes no text";
  EXPECT_EQ(r.list->ItemInSlot(1)->label->text(), "c");
  r.list->SetStartIndex(2);
  r.list->RefreshTableView();
  EXPECT_EQ(r.Pool(), (std::vector<int>{2, 3}));
  r.list->Basic();
  EXPECT_EQ(r.Pool(), (std::vector<int>{0, 1, 2}));
  r.list->SetItemDataList_Count(8);
  EXPECT_EQ(r.list->GetLastIndex(), 4) << "counts without rebuilding";
  EXPECT_EQ(r.list->originalIndexData()->size(), 8u);
}

TEST(InfiniteScrollViewCreation, LogsMissingTemplateAndUnsupportedMovement) {
  LogCapture log;
  { ListRig r(500, 101, 500, 100, ListMovement::Vertical, nullptr, false, false); }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UIInfiniteScrollView:: itemPrefab is not assigned"));
  EXPECT_FALSE(log.Contains("This movement is not supported"));
  { ListRig r(500, 101, 500, 100, ListMovement::Unrestricted, nullptr, true); }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "UIInfiniteScrollView.Start():: This movement is not supported"));
  {
    ListRig r(500, 101, 500, 100, ListMovement::Custom, nullptr, false, false);
    r.list->SetItemCount(4);  // no template: no row objects, and nothing breaks
    EXPECT_EQ(r.list->ItemInSlot(0), nullptr);
    r.list->MoveToNextIndex();
    EXPECT_EQ(r.list->GetCurPageNumber(), 0);
    EXPECT_TRUE(r.list->IsVertical());
  }
}

TEST(InfiniteScrollViewCreation, TestModeFillsOnFirstActivation) {
  ListRig r(500, 101, 500, 100);
  r.list->testMode = true;
  r.list->itemCount = 7;
  r.Step();
  EXPECT_EQ(r.list->GetLastIndex(), 7);
  EXPECT_EQ(r.tk->handlerInstalls, 1);
}

TEST(InfiniteScrollViewQueries, PagesAndCentredRow) {
  ListRig r(500, 101, 500, 100);
  r.list->SetItemCount(100);
  struct Case {
    int index;
    bool next, prev;
  };
  for (Case c : {Case{99, false, true}, Case{98, true, true}, Case{-1, false, false}, Case{0, true, false},
                 Case{1, true, true}}) {
    EXPECT_EQ(r.list->HasNextPage(c.index), c.next) << c.index;
    EXPECT_EQ(r.list->HasPrevPage(c.index), c.prev) << c.index;
  }
  EXPECT_EQ(r.list->GetJumpIndexForItem(-4), 0);
  r.list->maxPerLine = 5;
  EXPECT_EQ(r.list->GetJumpIndexForItem(11), 3);
  r.list->SetStartIndex(10);
  EXPECT_EQ(r.list->startIndex(), 2);
  r.list->maxPerLine = 1;
  r.tk->SetClipping(false);
  EXPECT_EQ(r.list->GetCurPollIndex(), -1);
  EXPECT_EQ(r.list->GetCurPageNumber(), 0);
  EXPECT_EQ(r.list->GetItemFromPool(-1), nullptr);
  EXPECT_EQ(r.list->GetItemFromPool(3), nullptr);
}

TEST(InfiniteScrollViewQueries, CentredRowLeadsWithTheMomentum) {
  Pager p;
  p.list->SetItemCount(20);
  p.Step();
  ASSERT_EQ(p.list->GetCurPollIndex(), 0);
  // The pick leads by a third of momentum x amount: 35 units pick ~12 units ahead.
  p.tk->Drag({0, 1, 0});
  p.tk->MoveRelative({0, -1, 0});
  EXPECT_EQ(p.list->GetCurPollIndex(), 0);
  p.tk->Drag({0, 200.0f / 35, 0});  // momentum x amount = 200: picks ~66 units further on
  p.tk->MoveRelative({0, -200.0f / 35, 0});
  EXPECT_EQ(p.list->GetCurPollIndex(), 1);
}

}  // namespace
}  // namespace lectio::testing
