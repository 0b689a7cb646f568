// Tab moves the keyboard's focus ring over the controls in reading order; Enter and Space click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_build.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

struct RingScene : UIScene {
  std::vector<std::string> clicks;

  Button* MakeButton(const std::string& name, Vec3 at, GameObject* parent = nullptr) {
    GameObject* go = Box(name, parent, at, 160, 80);
    auto* b = go->AddComponent<Button>();
    b->onClick.push_back([this, name] { clicks.push_back(name); });
    return b;
  }
  void Key(const char* name, bool shift = false) {
    engine.input().QueueKeyDown(name, false, shift);
    Frame();
  }
  std::string Focused() const {
    GameObject* f = router.focusedControl();
    return f ? f->name() : "";
  }
};

TEST(FocusRing, TabVisitsRowsTopToBottomEachLeftToRightAndEnterOrSpaceClicks) {
  RingScene s;
  // Made out of reading order on purpose.
  s.MakeButton("below", {0, 0, 0});
  s.MakeButton("right", {200, 300, 0});
  s.MakeButton("left", {-200, 310, 0});
  Button* off = s.MakeButton("disabled", {0, -300, 0});
  off->SetIsEnabled(false);
  s.Frame();
  EXPECT_EQ(s.Focused(), "");
  std::vector<std::string> visited;
  for (int i = 0; i < 4; ++i) {
    s.Key("Tab");
    visited.push_back(s.Focused());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"left", "right", "below", "left"}));
  s.Key("Tab", true);
  EXPECT_EQ(s.Focused(), "below");
  s.Key("Return");
  s.Key("Space");
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"below", "below"}));
  // The keys the ring took reach nobody else; a press of the pointer puts the ring away.
  s.Down({-340, -600});
  s.Up({-340, -600});
  s.Frame();
  EXPECT_EQ(s.Focused(), "");
  s.Key("Return");
  EXPECT_EQ(s.clicks.size(), 2u);
}

TEST(FocusRing, AnOpenCardKeepsTheRingInsideAndAFieldTakesTheKeyboard) {
  RingScene s;
  LayoutPass layout(s.engine);
  s.MakeButton("behind", {0, 500, 0});
  build::CardStyle style;
  auto card = build::ModalCard(s.engine, "card", s.root, 10, style);
  TextField* field = build::MakeTextField(s.engine, "field", &card.card->gameObject(), {0, 0, 0},
                                          300, 80, 32, 11, {1, 1, 1, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1});
  card.screen->SetActive(true);
  s.Frame(2);
  s.Key("Tab");
  EXPECT_EQ(s.Focused(), "field");
  EXPECT_TRUE(field->focused());
  // Typed text goes to the field; Tab goes on (round to the field again: the card has no other
  // control) and the button behind the card is never reached.
  s.engine.input().QueueText("faith");
  s.Frame();
  EXPECT_EQ(field->text(), "faith");
  s.Key("Tab");
  EXPECT_EQ(s.Focused(), "field");
  EXPECT_TRUE(s.clicks.empty());
}

}  // namespace
}  // namespace lectio::ui::testing
