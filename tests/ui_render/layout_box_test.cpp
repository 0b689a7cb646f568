// Layout containers: minimum sizes from content, rows and columns sharing space, anchoring to
// the window, the layout pass running only after a change, and the bounds checker.
#include <gtest/gtest.h>

#include "platform/ui/layout_box.hpp"
#include "platform/ui/ui_build.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

using build::Column;
using build::Node;
using build::Row;

// The 10x10 given to Rect is only a starting size that the layout replaces; the minimum set on the
// node is what counts. A minimum of 0 leaves that direction entirely to the container, as for the
// stretched boxes below.
Sprite* Box(UIScene& s, const char* name, engine::GameObject* parent, float w, float h) {
  Sprite* sp = build::Rect(s.engine, name, parent, {}, 10, 10, {1, 1, 1, 1});
  Node(sp)->Min(w, h);
  return sp;
}

float Left(const Widget* w) { return w->worldCorners()[0].x; }

TEST(LayoutBox, RowKeepsMinimumsAndSharesTheRestByStretch) {
  UIScene s(1000, 400);
  LayoutNode* row = Row(s.engine, "Row", s.root, 10)->Pad(20);
  Box(s, "fixed", &row->gameObject(), 100, 50);
  Sprite* one = Box(s, "one", &row->gameObject(), 0, 50);
  Sprite* two = Box(s, "two", &row->gameObject(), 0, 50);
  Node(one)->Stretch(1);
  Node(two)->Stretch(3);
  build::Anchor(row);
  LayoutPass::Run(s.engine);
  // 1000 - 2 x 20 padding - 2 x 10 spacing - 100 = 840 shared 1:3.
  EXPECT_EQ(one->width(), 210);
  EXPECT_EQ(two->width(), 630);
  // The minimum height of 50 is only a floor: across the row a child fills what the padding
  // leaves, 400 - 2 x 20.
  EXPECT_EQ(one->height(), 360);
  // The window is centred on the origin, so its left edge is at -500; after the padding, the fixed
  // box and one spacing the first stretched box starts at -370.
  EXPECT_FLOAT_EQ(Left(one), -500 + 20 + 100 + 10);
  EXPECT_TRUE(CheckLayoutBounds(row->gameObject()).empty());
}

TEST(LayoutBox, RowThatCannotFitSqueezesEveryoneAlike) {
  UIScene s(400, 400);
  LayoutNode* row = Row(s.engine, "Row", s.root);
  Sprite* a = Box(s, "a", &row->gameObject(), 300, 10);
  Sprite* b = Box(s, "b", &row->gameObject(), 500, 10);
  build::Anchor(row);
  LayoutPass::Run(s.engine);
  // The minimums add up to 800 in a window of 400, so each is halved. Going below a minimum is not
  // something the checker reports.
  EXPECT_EQ(a->width(), 150);
  EXPECT_EQ(b->width(), 250);
  EXPECT_TRUE(CheckLayoutBounds(row->gameObject()).empty());
}

TEST(LayoutBox, ColumnMeasuresLabelsAndCentresAcross) {
  UIScene s(720, 1280);
  LayoutNode* col = Column(s.engine, "Col", s.root, 8)->Justify(LayoutAlign::Center);
  Label* caption = build::Text(s.engine, "caption", &col->gameObject(), {}, 10, 10, 40, {0, 0, 0, 1}, "Hello");
  // Centred across, the caption keeps the width of its own text; the wrapped label has no such
  // setting and takes the full width of the column.
  Node(caption)->Cross(LayoutAlign::Center);
  Label* wrapped =
      build::Text(s.engine, "wrapped", &col->gameObject(), {}, 10, 10, 40, {0, 0, 0, 1},
                  "A longer text that has to wrap over several lines at this width", Label::Overflow::ResizeHeight);
  Node(wrapped);
  build::Anchor(col)->Offsets(Insets::All(100));
  LayoutPass::Run(s.engine);
  EXPECT_NEAR(caption->width(), caption->printedSize().x, 1.0f);
  EXPECT_NEAR(caption->worldCorners()[0].x + caption->width() * 0.5f, 0, 1.0f);
  // 720 less the inset of 100 on both sides. The height of the wrapped label can only be known
  // once this width is, since it follows from the line breaks.
  EXPECT_EQ(wrapped->width(), 520);
  EXPECT_GT(wrapped->height(), 100);
  EXPECT_TRUE(CheckLayoutBounds(col->gameObject()).empty());
}

TEST(LayoutBox, SheetSitsOnTheObjectBelowAndFollowsTheWindow) {
  UIScene s(720, 1280);
  Sprite* strip = build::Rect(s.engine, "Banner", s.root, {0, -595, 0}, 720, 90, {0, 0, 0, 1});
  LayoutNode* sheet = Column(s.engine, "Sheet", s.root);
  Box(s, "content", &sheet->gameObject(), 0, 200);
  // One edge is left free, so the sheet takes its height from its content, 200, instead of filling
  // the window.
  auto* root = build::Anchor(sheet)->Edges(true, false, true, true)->Above(&strip->gameObject());
  LayoutPass::Run(s.engine);
  // The strip is 90 high and centred at -595, so its top, where the sheet must rest, is at -595 +
  // 45.
  EXPECT_FLOAT_EQ(sheet->rect().y, -550);
  EXPECT_FLOAT_EQ(sheet->rect().height, 200);
  EXPECT_FALSE(root->NeedsLayout());

  strip->gameObject().SetActive(false);
  EXPECT_TRUE(root->NeedsLayout());
  LayoutPass::Run(s.engine);
  // With the strip hidden the sheet drops to the bottom of the window, -1280 / 2.
  EXPECT_FLOAT_EQ(sheet->rect().y, -640);

  s.engine.device().screenWidth = 500;
  EXPECT_TRUE(root->NeedsLayout());
  LayoutPass::Run(s.engine);
  EXPECT_FLOAT_EQ(sheet->rect().width, 500);
}

TEST(LayoutBox, LaysOutAgainOnlyAfterAChange) {
  UIScene s(720, 1280);
  LayoutNode* col = Column(s.engine, "Col", s.root);
  Label* text = build::Text(s.engine, "text", &col->gameObject(), {}, 10, 10, 30, {0, 0, 0, 1}, "One");
  // Placed at the start, the label is as wide as its text, so a longer text gives it a new size
  // that the callback can report.
  Node(text)->Cross(LayoutAlign::Start);
  int resized = 0;
  Node(text)->OnResized([&](engine::Vec2) { ++resized; });
  auto* root = build::Anchor(col);
  LayoutPass::Run(s.engine);
  EXPECT_EQ(resized, 1);
  // Nothing has changed since the first pass, so this one must not call back; if it did, the final
  // count would be 3 instead of 2.
  LayoutPass::Run(s.engine);
  EXPECT_FALSE(root->NeedsLayout());
  text->SetText("One two three");
  EXPECT_TRUE(root->NeedsLayout());
  LayoutPass::Run(s.engine);
  EXPECT_EQ(resized, 2);
  EXPECT_NEAR(text->width(), text->printedSize().x, 1.0f);
}

TEST(LayoutBox, CheckerNamesOverlapsAndEscapes) {
  UIScene s(400, 400);
  LayoutNode* row = Row(s.engine, "Row", s.root);
  Sprite* a = Box(s, "a", &row->gameObject(), 100, 100);
  Sprite* b = Box(s, "b", &row->gameObject(), 100, 100);
  build::Anchor(row);
  LayoutPass::Run(s.engine);
  EXPECT_TRUE(CheckLayoutBounds(row->gameObject()).empty());
  // Something moves a control by hand after the layout.
  b->gameObject().SetLocalPosition(a->gameObject().localPosition() + engine::Vec3{50, 0, 0});
  a->SetWidth(900);
  // No layout pass runs after the changes by hand, so the checker has to judge the widgets by
  // where they stand now, not by what the last pass gave them.
  const auto problems = CheckLayoutBounds(row->gameObject());
  ASSERT_EQ(problems.size(), 3u);
  // The problems are compared by position, so their order is part of what is tested: parent,
  // overlap, window. Only `a` leaves anything, being 900 wide in a window of 400.
  EXPECT_EQ(problems[0], "UI Root/Row/a leaves its parent UI Root/Row");
  EXPECT_EQ(problems[1], "UI Root/Row/a overlaps UI Root/Row/b");
  EXPECT_EQ(problems[2], "UI Root/Row/a leaves the window");
}

// A row that a list places and lays out in place (Fit) is content of the leaf it hangs below:
// its labels are checked too.
TEST(LayoutBox, CheckerLooksIntoRowsLaidOutInPlaceBelowALeaf) {
  UIScene s(400, 400);
  LayoutNode* col = Column(s.engine, "Col", s.root);
  LayoutNode* area = Node(s.engine.CreateObject("Area", &col->gameObject()))->Stretch(1);
  // The list has no layout node, which cuts the item off from the column's own layout; that is why
  // the row needs its own Fit.
  engine::GameObject* list = s.engine.CreateObject("List", &area->gameObject());
  engine::GameObject* item = s.engine.CreateObject("Item", list);
  item->AddComponent<Widget>();
  LayoutNode* lines = Node(item, LayoutKind::Column);
  Node(build::Text(s.engine, "text", item, {}, 10, 10, 40, {0, 0, 0, 1}, "Fits"));
  build::Anchor(col);
  LayoutPass::Run(s.engine);
  // Fit comes after the pass because the area must have its size, here the whole 400x400 window,
  // before the row can be judged against it.
  lines->Fit({300, 100});
  EXPECT_TRUE(CheckLayoutBounds(col->gameObject()).empty());
  // A row wider than the area it hangs in.
  lines->Fit({900, 100});
  const auto problems = CheckLayoutBounds(col->gameObject());
  ASSERT_EQ(problems.size(), 1u);
  // The parent named is the nearest layout node above the row, passing over List and Item. The
  // label also sticks out of the window, yet one problem is all that is expected.
  EXPECT_EQ(problems[0], "UI Root/Col/Area/List/Item/text leaves its parent UI Root/Col/Area");
}

}  // namespace
}  // namespace lectio::ui::testing
