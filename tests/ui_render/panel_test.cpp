/*
 * Sets up panels and widgets in a test scene and checks what a clipping panel lets through: the
 * size its region is stored at, which widgets count as visible, and the order, clip and alpha of
 * the draw commands. Widgets are children of a panel's object, so moving that object carries them
 * along, while the clip offset shifts only the region.
 */
#include <gtest/gtest.h>

#include "platform/ui/panel.hpp"
#include "platform/ui/sprite.hpp"
#include "platform/ui/ui_root.hpp"
#include "ui_scene.hpp"

namespace lectio::ui {
namespace {

using testing::UIScene;

TEST(Panel, ClipSizesAreStoredEvenAndWhole) {
  UIScene s;
  auto* p = s.Add<Panel>("panel");
  p->clipping = Clipping::SoftClip;
  struct Case {
    float in, stored;
  } cases[] = {{1100, 1100}, {1101, 1100}, {1101.6f, 1102}, {123.4f, 122}, {0.4f, 2}, {-7, 2}, {3, 2}};
  for (const auto& c : cases) {
    p->SetBaseClipRegion({0, 0, c.in, c.in});
    EXPECT_EQ(p->baseClipRegion().z, c.stored) << c.in;
    EXPECT_EQ(p->baseClipRegion().w, c.stored) << c.in;
  }
}

TEST(Panel, VisibilityAgainstEveryClippingPanelTouchingCounts) {
  UIScene s(720, 1280, 2);
  auto* outer = s.Add<Panel>("outer");
  outer->clipping = Clipping::SoftClip;
  outer->SetBaseClipRegion({0, 0, 200, 100});  // x -100..100, y -50..50
  auto* w = s.Add<Widget>("w", &outer->gameObject());
  w->SetDimensions(20, 20);
  struct Case {
    float x, y;
    // The widget reaches 10 units from its centre, so at x 110 its left edge lies on the clip's
    // right edge at 100 and still counts. At 110.5 that edge is at 100.5 and the widget is out.
    // Down the y axis the limit is 50 + 10 = 60.
    bool visible;
  } cases[] = {{0, 0, true},     {110, 0, true}, {110.5f, 0, false}, {-110, 0, true},
               {-111, 0, false}, {0, 60, true},  {0, 61, false},     {0, -61, false}};
  for (const auto& c : cases) {
    w->gameObject().SetLocalPosition({c.x, c.y, 0});
    EXPECT_EQ(w->isVisible(), c.visible) << c.x << "," << c.y;
  }
  // A nested clipping panel that lies further right: both must pass.
  auto* inner = s.Add<Panel>("inner", &outer->gameObject());
  inner->clipping = Clipping::SoftClip;
  // Spans x 250 to 350, wholly beyond the outer region's right edge at 100.
  inner->SetBaseClipRegion({300, 0, 100, 100});
  auto* w2 = s.Add<Widget>("w2", &inner->gameObject());
  w2->SetDimensions(20, 20);
  w2->gameObject().SetLocalPosition({300, 0, 0});
  EXPECT_FALSE(w2->isVisible());  // inside inner, outside outer
  // ConstrainButDontClip passes everything.
  outer->clipping = Clipping::ConstrainButDontClip;
  EXPECT_TRUE(w2->isVisible());
}

TEST(Panel, ScrollingMovesContentKeepsClipOnScreen) {
  UIScene s;
  auto* p = s.Add<Panel>("panel");
  p->clipping = Clipping::SoftClip;
  p->SetBaseClipRegion({0, 0, 400, 300});
  const auto before = p->worldCorners();
  // What a scroll view does: object by +d, clip offset by -d.
  p->gameObject().SetLocalPosition({0, 120, 0});
  // The two moves cancel: the region's centre is at -120 in the panel's own space, and the
  // object's +120 brings it back to 0 in the world.
  p->SetClipOffset({0, -120});
  const auto after = p->worldCorners();
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(after[i].x, before[i].x);
    EXPECT_FLOAT_EQ(after[i].y, before[i].y);
  }
  // The final region is in the panel's own space, so it shows the offset that the world corners do
  // not.
  EXPECT_FLOAT_EQ(p->finalClipRegion().y, -120);
  EXPECT_EQ(p->GetViewSize(), (engine::Vec2{400, 300}));
}

TEST(Panel, DrawOrderAndClipInDrawList) {
  UIScene s(400, 400, 1);
  auto* back = s.Add<Panel>("back");
  back->depth = 1;
  auto* front = s.Add<Panel>("front");
  front->depth = 5;
  front->clipping = Clipping::SoftClip;
  front->SetBaseClipRegion({0, 0, 100, 100});
  // Created before the other two sprites yet drawn last, so the order comes from panel depth first
  // and widget depth second, not from creation.
  auto* a = s.Add<Sprite>("a", &front->gameObject());
  a->SetColor({1, 0, 0, 1});
  auto* b = s.Add<Sprite>("b", &back->gameObject());
  b->SetColor({0, 1, 0, 1});
  b->SetDepth(10);  // widget depth does not lift it over a deeper panel
  auto* c = s.Add<Sprite>("c", &back->gameObject());
  c->SetColor({0, 0, 1, 0.5f});
  c->SetDepth(2);
  DrawList list;
  BuildDrawList(s.engine, list);
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].color.b, 1.0f);  // c: back panel, depth 2
  EXPECT_EQ(list.commands()[1].color.g, 1.0f);  // b: back panel, depth 10
  EXPECT_EQ(list.commands()[2].color.r, 1.0f);  // a: front panel
  // Checked first because the clip number is used as an index on the next line.
  ASSERT_GE(list.commands()[2].clip, 0);
  // A 100 unit square centred in the 400 window starts at (400 - 100) / 2 = 150 on both axes.
  EXPECT_EQ(list.clips()[list.commands()[2].clip], (ScreenRect{150, 150, 100, 100}));
  EXPECT_TRUE(a->DrawsAbove(*b));
  EXPECT_TRUE(b->DrawsAbove(*c));
  // Panel alpha fades what it draws; a hidden object draws nothing.
  back->SetAlpha(0.5f);
  c->gameObject().SetActive(false);
  BuildDrawList(s.engine, list);
  // The list is refilled rather than added to, otherwise it would hold 3 + 2 commands.
  ASSERT_EQ(list.commands().size(), 2u);
  // With c hidden, b comes first, and its own alpha of 1 times the panel's 0.5 gives 0.5.
  EXPECT_FLOAT_EQ(list.commands()[0].color.a, 0.5f);
}

}  // namespace
}  // namespace lectio::ui
