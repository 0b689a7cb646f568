/*
 * Feeds pointer events into a small UI scene and checks what the input router makes of them. Each
 * test builds a fresh scene of boxes whose EventLog components append to one shared list of
 * "name.Event" strings, so the order of entries is part of what is tested. Gestures are followed
 * by a Frame call before the log is read, while Raycast is asked directly. Clearing the log
 * between steps leaves the router's own state, such as click timing and selection, in place.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/panel.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

// Keeps the order and repeats of matching entries. The match is on the end alone: "Click" also
// finds "a.DoubleClick", but "Drag" does not find "a.DragStart".
std::vector<std::string> Only(const std::vector<std::string>& log, const std::string& suffix) {
  std::vector<std::string> out;
  for (const auto& s : log) {
    if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(s);
  }
  return out;
}

TEST(InputRouter, TapDeliversPressSelectClickInOrderAndQuickSecondTapDoubleClicks) {
  UIScene s;
  std::vector<std::string> log;
  s.Box("a", nullptr, {0, 0, 0}, 100, 100)->AddComponent<EventLog>(&log);

  s.Down({10, 10});
  s.Up({12, 10});  // within the click threshold
  s.Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a.Hover(1)", "a.Press(1)", "a.Select(1)", "a.Press(0)", "a.Click"}));
  EXPECT_EQ(s.router.lastWorldPosition().x, 12);

  log.clear();
  s.Frame(30);  // half a second: too slow for a double click
  // Also serves as the first half of the double click below.
  s.Down({10, 10});
  s.Up({10, 10});
  s.Frame();
  EXPECT_EQ(Only(log, "Click"), (std::vector<std::string>{"a.Click"}));

  log.clear();
  s.Frame(6);  // 0.1 s
  s.Down({10, 10});
  s.Up({10, 10});
  s.Frame();
  // The double click comes on top of the second tap's ordinary click.
  EXPECT_EQ(Only(log, "Click"), (std::vector<std::string>{"a.Click", "a.DoubleClick"}));
}

TEST(InputRouter, ReleaseElsewhereOrDragCancelsTheClick) {
  UIScene s;
  std::vector<std::string> log;
  s.Box("a", nullptr, {0, 0, 0}, 100, 100)->AddComponent<EventLog>(&log);
  s.Box("b", nullptr, {300, 0, 0}, 100, 100)->AddComponent<EventLog>(&log);

  s.Down({0, 0});
  s.Up({300, 0});
  s.Frame();
  EXPECT_TRUE(Only(log, "Click").empty());
  EXPECT_NE(std::find(log.begin(), log.end(), "a.Press(0)"), log.end());

  log.clear();
  // Ends at y = 24, within the box's half height of 50, so the drag itself must suppress the
  // click.
  s.DragBy({0, 0}, {0, 8}, 3);  // 24 px, back over nothing but still a drag of "a"
  EXPECT_EQ(Only(log, "Drag"), (std::vector<std::string>(3, "a.Drag")));
  EXPECT_NE(std::find(log.begin(), log.end(), "a.DragStart"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "a.DragEnd"), log.end());
  EXPECT_TRUE(Only(log, "Click").empty());
}

TEST(InputRouter, TopmostWidgetWinsAndClippedPartsTakeNoTouches) {
  UIScene s;
  GameObject* clipObj = s.engine.CreateObject("clip", s.root);
  auto* panel = clipObj->AddComponent<Panel>();
  panel->clipping = Clipping::SoftClip;
  // Spans -100 to 100 on both axes; "low" reaches from -200 to 200.
  panel->SetBaseClipRegion({0, 0, 200, 200});
  GameObject* low = s.Box("low", clipObj, {0, 0, 0}, 400, 400, 1);
  GameObject* high = s.Box("high", clipObj, {50, 0, 0}, 100, 100, 5);

  // Both boxes cover x = 50, and depth 5 beats depth 1.
  EXPECT_EQ(s.router.Raycast({50, 0, 0}), high);
  EXPECT_EQ(s.router.Raycast({-50, 0, 0}), low);
  EXPECT_EQ(s.router.Raycast({-150, 0, 0}), nullptr);  // inside "low" but outside the clip
  high->SetActive(false);
  EXPECT_EQ(s.router.Raycast({50, 0, 0}), low);
}

TEST(InputRouter, SchemesDecideHoverAndHighlight) {
  UIScene s;
  std::vector<std::string> log;
  GameObject* a = s.Box("a", nullptr, {0, 0, 0}, 100, 100);
  a->SetLayer(NameToLayer("GUI"));
  a->AddComponent<EventLog>(&log);

  s.Move({0, 0});
  s.Frame();
  EXPECT_EQ(s.router.currentScheme(), ControlScheme::Mouse);
  EXPECT_EQ(s.router.hoveredObject(), a);
  EXPECT_TRUE(s.router.IsHighlighted(a));
  EXPECT_EQ(log, (std::vector<std::string>{"a.Hover(1)"}));
  s.Move({300, 0});
  s.Frame();
  EXPECT_EQ(s.router.hoveredObject(), nullptr);
  EXPECT_EQ(log.back(), "a.Hover(0)");

  // A finger hovers nothing but what it holds down.
  log.clear();
  s.Down({0, 0}, 1);
  s.Frame();
  EXPECT_EQ(s.router.currentScheme(), ControlScheme::Touch);
  EXPECT_EQ(s.router.hoveredObject(), a);
  EXPECT_EQ(s.router.hoveredObject()->layer(), kLayerUI);
  s.Up({0, 0}, 1);
  s.Frame();
  EXPECT_EQ(s.router.hoveredObject(), nullptr);
  // Holding a finger down sets hoveredObject without sending a hover event.
  EXPECT_TRUE(Only(log, "Hover(1)").empty());

  s.router.SetControlScheme(ControlScheme::Controller);
  // Nothing is hovered now, so the highlight follows the selection here.
  EXPECT_TRUE(s.router.IsHighlighted(a));  // the tap selected it
}

}  // namespace
}  // namespace lectio::ui::testing
