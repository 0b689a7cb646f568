// The retained draw tree: the scene is walked again only when its shape changes, a frame
// refills only the widgets that changed, and the list always equals one built afresh.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/draw_list.hpp"
#include "platform/ui/ui_root.hpp"
#include "ui_scene.hpp"

namespace lectio::ui {
namespace {

using testing::UIScene;

TEST(DrawTree, WalksOnShapeChangesAndRefillsOnlyWhatChanged) {
  UIScene s;
  auto* panel = s.Add<Panel>("panel");
  panel->clipping = Clipping::SoftClip;
  panel->SetBaseClipRegion({0, 0, 600, 600});
  auto* card = s.Add<Sprite>("card", &panel->gameObject());
  card->SetDimensions(300, 200);
  card->cornerRadius = 12;
  auto* text = s.Add<Label>("text", &panel->gameObject());
  text->SetDimensions(280, 100);
  text->SetText("A quiet afternoon");
  // The badge hangs outside the panel, so it must stay untouched when the panel scrolls or fades.
  auto* badge = s.Add<Sprite>("badge");
  badge->SetDimensions(40, 40);

  DrawTree tree;
  DrawList list;
  tree.Build(s.engine, list);
  EXPECT_EQ(tree.walks(), 1);
  // Card, text and badge make the three; the panel itself is not counted.
  EXPECT_EQ(tree.refilled(), 3);

  const struct {
    const char* what;
    std::function<void()> change;
    // `walks` is a running total for the tree, `refilled` covers the last Build only. The cases
    // share one scene and build on each other, so their order matters.
    long walks, refilled;
  } cases[] = {
      {"nothing", [] {}, 1, 0},
      {"a colour",
       [&] {
         card->SetColor({0.5f, 0.2f, 0.1f, 1});
       },
       1, 1},
      {"a sprite's border (a public field)", [&] { card->borderWidth = 2; }, 1, 1},
      {"a label moved",
       [&] {
         text->gameObject().SetLocalPosition({0, 30, 0});
       },
       1, 1},
      {"the panel scrolled",
       [&] {
         // The panel goes up 10 and its clip offset down 10, so the clip region stays put while
         // the content moves; both children are refilled without a walk.
         panel->gameObject().SetLocalPosition({0, 10, 0});
         panel->SetClipOffset({0, -10});
       },
       1, 2},
      {"the panel faded", [&] { panel->SetAlpha(0.5f); }, 1, 2},
      {"a widget added", [&] { s.Add<Sprite>("new")->SetDimensions(10, 10); }, 2, 1},
      {"a widget hidden", [&] { badge->gameObject().SetActive(false); }, 3, 0},
      {"a widget shown again", [&] { badge->gameObject().SetActive(true); }, 4, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    tree.Build(s.engine, list);
    EXPECT_EQ(tree.walks(), c.walks);
    EXPECT_EQ(tree.refilled(), c.refilled);
    // The reused list must match one built from nothing: the counts alone would not show a widget
    // left with stale contents.
    DrawList fresh;
    BuildDrawList(s.engine, fresh);
    EXPECT_TRUE(list.SamePictureAs(fresh));
  }
}

}  // namespace
}  // namespace lectio::ui
