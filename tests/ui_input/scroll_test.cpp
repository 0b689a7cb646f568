#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/center_on_child.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/spring_panel.hpp"
#include "platform/ui/table.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

// A vertical scroll view with a 400x400 clip and one 400x1000 child whose top meets the clip's
// top; the child takes the touches and forwards them.
struct ScrollScene : UIScene {
  GameObject* view;
  ScrollView* sv;
  Panel* panel;
  GameObject* content;
  std::vector<std::string> notes;

  ScrollScene() {
    view = engine.CreateObject("view", root);
    panel = view->AddComponent<Panel>();
    panel->clipping = Clipping::SoftClip;
    panel->SetBaseClipRegion({0, 0, 400, 400});
    sv = view->AddComponent<ScrollView>();
    sv->movement = ScrollView::Movement::Vertical;
    sv->onDragStarted = [this] { notes.push_back("started"); };
    sv->onDragFinished = [this] { notes.push_back("finished"); };
    sv->onMomentumMove = [this] {
      if (notes.empty() || notes.back() != "momentum") notes.push_back("momentum");
    };
    sv->onStoppedMoving = [this] { notes.push_back("stopped"); };
    content = Box("content", view, {0, 200, 0}, 400, 1000);
    content->GetComponent<Widget>()->SetPivot(Pivot::Top);
    content->GetComponent<BoxCollider>()->center = {0, -500, 0};
    content->AddComponent<DragScrollView>();
    Frame();
  }
  // Top edge of the content in world space.
  float top() const { return content->worldPosition().y; }
  // The clip stays where it is on screen however the content moves.
  void ExpectClipFixed() const {
    const auto c = panel->worldCorners();
    EXPECT_NEAR(c[0].y, -200, 0.01);
    EXPECT_NEAR(c[2].y, 200, 0.01);
  }
};

TEST(ScrollView, DragOnChildMovesContentThenMomentumDecaysWithNotificationsInOrder) {
  ScrollScene s;
  s.DragBy({0, 0}, {0, 20}, 10);  // upwards: later content comes into view
  const float released = s.top();
  EXPECT_GT(released, 200 + 150);
  EXPECT_FALSE(s.sv->isDragging());
  EXPECT_GT(s.sv->currentMomentum().y, 0);
  s.Frame(240);
  EXPECT_GT(s.top(), released);  // it glided on
  EXPECT_EQ(s.sv->currentMomentum().y, 0);
  EXPECT_EQ(s.notes, (std::vector<std::string>{"started", "finished", "momentum", "stopped"}));
  s.ExpectClipFixed();
  // Inside bounds: the content still covers the clip.
  EXPECT_LE(s.top() - 1000, -200 + 0.5);
}

TEST(ScrollView, ContentDraggedPastItsEndSpringsBackInside) {
  ScrollScene s;
  s.DragBy({0, 0}, {0, -20}, 10);  // downwards past the top: rubber band at half speed
  EXPECT_LT(s.top(), 200 - 50);
  EXPECT_GT(s.top(), 200 - 200);
  s.Frame(240);
  EXPECT_NEAR(s.top(), 200, 0.5);
  EXPECT_FALSE(s.view->GetComponent<SpringPanel>()->enabled());
  EXPECT_EQ(s.notes.back(), "stopped");
  s.ExpectClipFixed();
}

TEST(ScrollView, ReleaseReachesTheViewWhenThePressedChildWentAway) {
  ScrollScene s;
  GameObject* handle = s.Box("handle", s.view, {0, 0, 0}, 100, 100, 5);
  handle->AddComponent<DragScrollView>();
  s.Down({0, 0});
  s.Frame();
  for (int i = 1; i <= 5; ++i) {
    s.Move({0, 20.0f * i});
    s.Frame();
  }
  EXPECT_TRUE(s.sv->isDragging());
  handle->SetActive(false);
  s.Up({0, 100});
  s.Frame(240);
  EXPECT_FALSE(s.sv->isDragging());
  EXPECT_EQ(s.notes, (std::vector<std::string>{"started", "finished", "momentum", "stopped"}));
}

TEST(ScrollView, RestrictWithinBoundsReportsAndJumpsWhenInstant) {
  ScrollScene s;
  s.sv->MoveRelative({0, -100, 0});
  EXPECT_FALSE(s.sv->RestrictWithinBounds(true, true, false));  // the off axis is left alone
  EXPECT_TRUE(s.sv->RestrictWithinBounds(true, false, true));
  EXPECT_NEAR(s.top(), 200, 0.01);
  EXPECT_FALSE(s.sv->RestrictWithinBounds(false, false, true));
  s.sv->MoveRelative({0, 5000, 0});
  s.sv->ResetPosition();  // content pivot top-left: back to the top
  EXPECT_NEAR(s.top(), 200, 0.01);
  s.ExpectClipFixed();
}

TEST(CenterOnChild, PicksTheNearestActiveChildAndSpringsItToTheCentre) {
  UIScene s;
  GameObject* view = s.engine.CreateObject("view", s.root);
  auto* panel = view->AddComponent<Panel>();
  panel->clipping = Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, 400, 100});
  auto* sv = view->AddComponent<ScrollView>();
  sv->movement = ScrollView::Movement::Vertical;
  GameObject* grid = s.engine.CreateObject("grid", view);
  auto* center = grid->AddComponent<CenterOnChild>();
  std::vector<GameObject*> rows;
  for (int i = 0; i < 4; ++i) rows.push_back(s.Box("row" + std::to_string(i), grid, {0, -100.0f * i, 0}, 400, 100));
  EXPECT_EQ(sv->centerOnChild.get(), center);

  sv->MoveRelative({0, 140, 0});  // row1 at y = 40, row2 at -60
  GameObject* heard = nullptr;
  center->onCenter = [&](GameObject* g) { heard = g; };
  center->Recenter();
  EXPECT_EQ(center->centeredObject(), rows[1]);
  EXPECT_EQ(heard, rows[1]);
  s.Frame(120);
  EXPECT_NEAR(rows[1]->worldPosition().y, 0, 0.5);

  rows[2]->SetActive(false);
  sv->MoveRelative({0, 90, 0});  // row1 at 90, row2 (inactive) at -10, row3 at -110
  center->Recenter();
  EXPECT_EQ(center->centeredObject(), rows[1]);

  center->CenterOn(nullptr);
  EXPECT_EQ(center->centeredObject(), nullptr);
  EXPECT_EQ(heard, nullptr);
}

TEST(SpringPanel, EndsOnItsPlaceOnceLessThanAPixelIsLeftAndAsksForNoMoreFrames) {
  UIScene s;
  s.root->SetLocalScale({0.6f, 0.6f, 1});  // a desktop's pixels per unit
  GameObject* go = s.engine.CreateObject("moving", s.root);
  SpringPanel* sp = SpringPanel::Begin(go, {0, 300, 0}, 8);
  int frames = 0;
  float lastLeft = 0;
  while (sp->enabled() && frames < 1000) {
    lastLeft = (300 - go->localPosition().y) * 0.6f;
    s.Frame();
    ++frames;
  }
  EXPECT_FALSE(sp->enabled());
  EXPECT_EQ(go->localPosition().y, 300);
  // The last frame moved it by what was left, and what was left was a visible step.
  EXPECT_GE(lastLeft, 1.0f);
  s.Frame();
  EXPECT_EQ(s.engine.SecondsUntilWork(), std::numeric_limits<double>::infinity());
}

TEST(Table, LaysOutCellsByColumnsWithPaddingAndSkipsInactiveChildren) {
  UIScene s;
  GameObject* t = s.engine.CreateObject("table", s.root);
  auto* table = t->AddComponent<Table>();
  table->columns = 2;
  table->padding = {5, 10};
  const int sizes[][2] = {{100, 40}, {60, 80}, {120, 20}, {10, 10}, {50, 50}};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 5; ++i) {
    std::string name = "c";
    name += std::to_string(i);
    cells.push_back(s.Box(name, t, {}, sizes[i][0], sizes[i][1]));
  }
  cells[3]->SetActive(false);
  table->Reposition();
  // Centre pivots: a cell's position is its top-left corner plus half its size.
  // Columns 120 and 60 wide, rows 80 and 50 tall, 5 / 10 of padding around every cell.
  const struct {
    int cell;
    float x, y;
  } expect[] = {{0, 5 + 50, -10 - 20},
                {1, 5 + 120 + 10 + 30, -10 - 40},
                {2, 5 + 60, -(80 + 20) - 10 - 10},
                {4, 5 + 120 + 10 + 25, -(80 + 20) - 10 - 25}};
  for (const auto& e : expect) {
    SCOPED_TRACE(e.cell);
    EXPECT_FLOAT_EQ(cells[e.cell]->localPosition().x, e.x);
    EXPECT_FLOAT_EQ(cells[e.cell]->localPosition().y, e.y);
  }
}

}  // namespace
}  // namespace lectio::ui::testing
