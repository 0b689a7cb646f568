// Layout sizing rules the screens lean on: stacks, grids, fixed and maximum sizes, end alignment,
// and the screen anchor that keeps an object at a side of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/anchor.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/ui_build.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

using build::Node;

LayoutNode* Box(UIScene& s, const char* name, LayoutNode* parent, float w, float h) {
  return Node(build::Rect(s.engine, name, &parent->gameObject(), {}, 10, 10, {1, 1, 1, 1}))->Min(w, h);
}

// In a 1000 x 400 window the layout's world rectangle runs from (-500, -200) to (500, 200).
TEST(LayoutSizing, StackLaysEveryChildOverTheSameAreaOrAtItsAlignedCorner) {
  UIScene s(1000, 400);
  LayoutNode* stack = build::Stack(s.engine, "Stack", s.root)->Pad(10);
  LayoutNode* back = Box(s, "back", stack, 0, 0);
  LayoutNode* front = Box(s, "front", stack, 0, 0);
  LayoutNode* badge = Box(s, "badge", stack, 100, 50)->Cross(LayoutAlign::End);
  build::Anchor(stack);
  LayoutPass::Run(s.engine);
  for (LayoutNode* n : {back, front}) {
    EXPECT_FLOAT_EQ(n->rect().x, -490);
    EXPECT_FLOAT_EQ(n->rect().y, -190);
    EXPECT_FLOAT_EQ(n->rect().width, 980);
    EXPECT_FLOAT_EQ(n->rect().height, 380);
  }
  // End is the right edge across and the bottom edge down.
  EXPECT_FLOAT_EQ(badge->rect().x, 490 - 100);
  EXPECT_FLOAT_EQ(badge->rect().y, -190);
  EXPECT_FLOAT_EQ(badge->rect().width, 100);
}

// Five cells in rows of two: equal columns from the widest cell, each row as tall as its tallest
// cell, the short last row at the column width.
struct GridCells {
  LayoutNode* grid;
  std::vector<LayoutNode*> cells;
};
GridCells FiveCells(UIScene& s) {
  GridCells g{build::Grid(s.engine, "Grid", s.root, 2, 10), {}};
  const float mins[][2] = {{100, 30}, {300, 50}, {50, 20}, {50, 80}, {70, 10}};
  for (const auto& m : mins) g.cells.push_back(Box(s, "cell", g.grid, m[0], m[1]));
  return g;
}

TEST(LayoutSizing, GridRowsOfEqualColumnsAsTallAsTheirTallestCell) {
  UIScene s(1000, 400);
  GridCells g = FiveCells(s);
  EXPECT_FLOAT_EQ(g.grid->Measure().x, 2 * 300 + 10);
  EXPECT_FLOAT_EQ(g.grid->Measure().y, 50 + 80 + 10 + 2 * 10);
  build::Anchor(g.grid)->Edges(true, true, true, false);
  LayoutPass::Run(s.engine);
  // In the grid's own space: 1000 x 160 around its centre.
  const struct {
    float x, y, w, h;
  } want[] = {{-500, 30, 495, 50}, {5, 30, 495, 50}, {-500, -60, 495, 80}, {5, -60, 495, 80}, {-500, -80, 495, 10}};
  for (size_t i = 0; i < g.cells.size(); ++i) {
    const engine::Rect& r = g.cells[i]->rect();
    EXPECT_FLOAT_EQ(r.x, want[i].x) << i;
    EXPECT_FLOAT_EQ(r.y, want[i].y) << i;
    EXPECT_FLOAT_EQ(r.width, want[i].w) << i;
    EXPECT_FLOAT_EQ(r.height, want[i].h) << i;
  }
  EXPECT_TRUE(CheckLayoutBounds(g.grid->gameObject()).empty());
}

TEST(LayoutSizing, GridRowsShareWhatIsLeftByTheirLargestStretch) {
  UIScene s(1000, 400);
  GridCells g = FiveCells(s);
  g.cells[2]->Stretch(1);
  build::Anchor(g.grid);
  LayoutPass::Run(s.engine);
  // 400 - 160 goes to the middle row alone; its neighbour in the row grows with it.
  EXPECT_FLOAT_EQ(g.cells[0]->rect().height, 50);
  EXPECT_FLOAT_EQ(g.cells[3]->rect().height, 80 + 240);
  EXPECT_FLOAT_EQ(g.cells[4]->rect().y, -200);
  EXPECT_FLOAT_EQ(g.cells[4]->rect().height, 10);
}

TEST(LayoutSizing, GridThatCannotFitShrinksColumnsAndRowsAlike) {
  UIScene s(300, 100);
  GridCells g = FiveCells(s);
  build::Anchor(g.grid);
  LayoutPass::Run(s.engine);
  // Columns: (300 - 10) / 2; rows: 80 of their 140 each.
  for (LayoutNode* c : g.cells) EXPECT_NEAR(c->rect().width, 145, 1);
  EXPECT_NEAR(g.cells[0]->rect().height, 50 * 80 / 140.f, 1);
  EXPECT_NEAR(g.cells[2]->rect().height, 80 * 80 / 140.f, 1);
  EXPECT_NEAR(g.cells[4]->rect().height, 10 * 80 / 140.f, 1);
  EXPECT_TRUE(CheckLayoutBounds(g.grid->gameObject()).empty());
}

// A scroll view at a new size stays scrolled the same share of the way down its content.
TEST(LayoutSizing, ScrollKeepsItsPlaceAcrossANewSizeWithinItsContent) {
  UIScene s(400, 600);
  LayoutNode* col = build::Column(s.engine, "Col", s.root);
  build::ScrollParts area = build::MakeScroll(s.engine, "Holder", "View", &col->gameObject(), 1);
  area.node->Stretch(1);
  Sprite* content = build::Rect(s.engine, "Content", area.view, {}, 10, 1000, {1, 1, 1, 1});
  content->SetPivot(Pivot::Top);
  build::Anchor(col);
  LayoutPass::Run(s.engine);
  area.scroll->MoveRelative({0, 200, 0});
  ASSERT_FLOAT_EQ(area.view->localPosition().y, 200);

  s.engine.device().screenWidth = 500;  // wider: the same place
  LayoutPass::Run(s.engine);
  EXPECT_EQ(content->width(), 500);
  EXPECT_FLOAT_EQ(area.view->localPosition().y, 200);

  s.engine.device().screenHeight = 800;  // half of the 400 it could go, half of the 200 now
  LayoutPass::Run(s.engine);
  EXPECT_FLOAT_EQ(area.view->localPosition().y, 100);

  s.engine.device().screenHeight = 1200;  // all of it shows: back at the top
  LayoutPass::Run(s.engine);
  EXPECT_FLOAT_EQ(area.view->localPosition().y, 0);
}

// A list's row lays out its own texts where the list put it: the pair centred at their natural
// heights, or both shrunk in proportion when together they do not fit.
TEST(LayoutSizing, FitLaysOutInPlaceAndTextsThatDoNotFitShareTheHeight) {
  UIScene s(1000, 1000);
  engine::GameObject* row = s.engine.CreateObject("Row", s.root);
  row->AddComponent<Widget>();
  row->SetLocalPosition({30, 70, 0});
  LayoutNode* lines = Node(row, LayoutKind::Column)->Spacing(10)->Justify(LayoutAlign::Center);
  const std::string words = "Words enough to wrap over a few lines of this narrow row, and then some more of them";
  Label* first = build::Text(s.engine, "first", row, {}, 10, 10, 40, {0, 0, 0, 1}, words);
  Label* second = build::Text(s.engine, "second", row, {}, 10, 10, 30, {0, 0, 0, 1}, words);
  for (Label* l : {first, second}) Node(l)->MeasureWrapped();
  const float h1 = Node(first)->Measure(300).y, h2 = Node(second)->Measure(300).y;
  ASSERT_GT(h1, h2);

  lines->Fit({300, 1000});
  EXPECT_FLOAT_EQ(row->localPosition().x, 30);
  EXPECT_FLOAT_EQ(row->localPosition().y, 70);
  // Whole units: a unit of rounding either way.
  EXPECT_NEAR(static_cast<float>(first->height()), h1, 1);
  EXPECT_NEAR(first->gameObject().localPosition().y + h1 * 0.5f, (h1 + 10 + h2) * 0.5f, 1);
  EXPECT_EQ(first->finalFontSize(), 40);

  lines->Fit({300, 110});
  EXPECT_NEAR(static_cast<float>(first->height()), 100 * h1 / (h1 + h2), 1);
  EXPECT_NEAR(static_cast<float>(second->height()), 100 * h2 / (h1 + h2), 1);
  EXPECT_LT(first->finalFontSize(), 40);
  EXPECT_LT(second->finalFontSize(), 30);
  EXPECT_TRUE(CheckLayoutBounds(*row).empty());
}

TEST(LayoutSizing, FixedSizeWinsOverContentAndMaximumCapsAStretchedShareCentred) {
  UIScene s(1000, 400);
  LayoutNode* row = build::Row(s.engine, "Row", s.root);
  LayoutNode* fixed = Box(s, "fixed", row, 300, 10)->FixedWidth(120);
  LayoutNode* capped = Box(s, "capped", row, 0, 10)->Stretch(1)->Max(200, -1);
  LayoutNode* rest = Box(s, "rest", row, 0, 10)->Stretch(1);
  build::Anchor(row);
  LayoutPass::Run(s.engine);
  EXPECT_FLOAT_EQ(fixed->rect().width, 120);
  // 880 shared 1:1; the capped child keeps 200 of its 440, in the middle of it.
  EXPECT_FLOAT_EQ(capped->rect().width, 200);
  EXPECT_FLOAT_EQ(capped->rect().x, -500 + 120 + 120);
  EXPECT_FLOAT_EQ(rest->rect().width, 440);
  EXPECT_FLOAT_EQ(rest->rect().x, -500 + 120 + 440);
  EXPECT_TRUE(CheckLayoutBounds(row->gameObject()).empty());
}

TEST(LayoutSizing, EndJustifiedRowsAndColumnsPackAtTheirFarEdge) {
  UIScene s(1000, 400);
  LayoutNode* row = build::Row(s.engine, "Row", s.root, 10)->Justify(LayoutAlign::End);
  LayoutNode* a = Box(s, "a", row, 100, 10);
  LayoutNode* b = Box(s, "b", row, 50, 10);
  build::Anchor(row)->Edges(true, true, true, false);
  LayoutPass::Run(s.engine);
  EXPECT_FLOAT_EQ(b->rect().x + b->rect().width, 500);
  EXPECT_FLOAT_EQ(a->rect().x, 500 - 50 - 10 - 100);

  UIScene t(1000, 400);
  LayoutNode* col = build::Column(t.engine, "Col", t.root, 10)->Justify(LayoutAlign::End);
  LayoutNode* top = Box(t, "top", col, 10, 100);
  LayoutNode* bottom = Box(t, "bottom", col, 10, 50);
  build::Anchor(col);
  LayoutPass::Run(t.engine);
  EXPECT_FLOAT_EQ(bottom->rect().y, -200);
  EXPECT_FLOAT_EQ(top->rect().y, -200 + 50 + 10);
}

TEST(ScreenAnchor, KeepsItsSideAndOffsetAsTheWindowChanges) {
  UIScene s(720, 1280);
  engine::GameObject* badge = s.engine.CreateObject("badge", s.root);
  auto* anchor = badge->AddComponent<Anchor>();
  anchor->side = Anchor::Side::TopRight;
  anchor->offset = {-10, -20};
  s.engine.Step(0.016);
  EXPECT_FLOAT_EQ(badge->worldPosition().x, 360 - 10);
  EXPECT_FLOAT_EQ(badge->worldPosition().y, 640 - 20);

  s.engine.device().screenWidth = 1000;
  s.engine.device().screenHeight = 400;
  s.engine.Step(0.016);
  EXPECT_FLOAT_EQ(badge->worldPosition().x, 500 - 10);
  EXPECT_FLOAT_EQ(badge->worldPosition().y, 200 - 20);

  // Placed once: it stays where the first frame put it.
  anchor->runOnlyOnce = true;
  s.engine.device().screenWidth = 720;
  s.engine.Step(0.016);
  EXPECT_FLOAT_EQ(badge->worldPosition().x, 500 - 10);
}

}  // namespace
}  // namespace lectio::ui::testing
