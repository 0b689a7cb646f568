// Tab moves the keyboard's focus ring over the controls in reading order; Enter and Space click.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/table.hpp"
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

// A grid of two rows laid out by a table, each row two cells, and a control outside it.
TEST(FocusRing, ArrowsMoveTheRingWithinItsGridAndStopAtItsEdges) {
  RingScene s;
  GameObject* grid = s.engine.CreateObject("grid", s.root);
  grid->SetLocalPosition({-200, 400, 0});
  grid->AddComponent<Table>()->columns = 1;
  for (const char* row : {"0", "1"}) {
    GameObject* r = s.engine.CreateObject(std::string("row") + row, grid);
    s.MakeButton(std::string("a") + row, {-100, 0, 0}, r);
    s.MakeButton(std::string("b") + row, {100, 0, 0}, r);
  }
  s.MakeButton("beyond", {0, -400, 0});
  s.Frame(2);
  s.Key("Tab");
  ASSERT_EQ(s.Focused(), "a0");
  std::vector<std::string> visited;
  for (const char* arrow : {"Right", "Down", "Left", "Up", "Up", "Left", "Down", "Down"}) {
    s.Key(arrow);
    visited.push_back(s.Focused());
  }
  // Past an edge the ring stays: the control outside the grid is Tab's to reach.
  EXPECT_EQ(visited, (std::vector<std::string>{"b0", "b1", "a1", "a0", "a0", "a0", "a1", "a1"}));
  s.Key("Return");
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"a1"}));
}

// On a card the arrows go on past the list to the card's other controls, never behind it.
TEST(FocusRing, OnACardTheArrowsGoFromTheTitleBarIntoTheListAndBack) {
  RingScene s;
  LayoutPass layout(s.engine);
  s.MakeButton("behind", {0, -560, 0});
  build::CardStyle style;
  auto card = build::ModalCard(s.engine, "card", s.root, 10, style);
  GameObject* cardObj = &card.card->gameObject();
  GameObject* bar = s.engine.CreateObject("bar", cardObj);
  s.MakeButton("close", {0, 300, 0}, bar);
  GameObject* list = s.engine.CreateObject("list", cardObj);
  s.MakeButton("row0", {0, 100, 0}, list);
  s.MakeButton("row1", {0, -100, 0}, list);
  card.screen->SetActive(true);
  s.Frame(2);
  s.Key("Tab");
  ASSERT_EQ(s.Focused(), "close");
  std::vector<std::string> visited;
  for (const char* arrow : {"Down", "Down", "Down", "Up", "Up", "Up"}) {
    s.Key(arrow);
    visited.push_back(s.Focused());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"row0", "row1", "row1", "row0", "close", "close"}));
}

TEST(FocusRing, AnOpenCardKeepsTheRingInsideAndAFieldTakesTheKeyboard) {
  RingScene s;
  LayoutPass layout(s.engine);
  s.MakeButton("behind", {0, 500, 0});
  build::CardStyle style;
  auto card = build::ModalCard(s.engine, "card", s.root, 10, style);
  TextField* field = build::MakeTextField(s.engine, "field", &card.card->gameObject(), {0, 0, 0}, 300, 80, 32, 11,
                                          {1, 1, 1, 1}, {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1});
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

// A sheet that lets taps through to what is behind it still has the keys: Tab and the access
// keys stay on it.
TEST(FocusRing, ASheetThatLetsTapsThroughKeepsTheRingAndAccessKeysInside) {
  RingScene s;
  LayoutPass layout(s.engine);
  build::MakeButton(s.engine, "behind", s.root, {0, 500, 0}, 200, 80, "[99ff00]S[-]earch", 30,
                    [&s] { s.clicks.push_back("behind"); }, {0.5f, 0.3f, 0.2f, 1}, {1, 1, 1, 1});
  build::CardStyle style;
  auto card = build::ModalCard(s.engine, "sheet", s.root, 10, style);
  card.modal->blocksTaps = false;
  s.MakeButton("first", {-200, 0, 0}, &card.card->gameObject());
  s.MakeButton("second", {200, 0, 0}, &card.card->gameObject());
  card.screen->SetActive(true);
  s.Frame(2);
  std::vector<std::string> visited;
  for (int i = 0; i < 3; ++i) {
    s.Key("Tab");
    visited.push_back(s.Focused());
  }
  EXPECT_EQ(visited, (std::vector<std::string>{"first", "second", "first"}));
  s.engine.input().QueueKeyDown("S", false, false, true);
  s.Frame();
  EXPECT_TRUE(s.clicks.empty()) << "Alt+S reached the button behind the sheet";
}

TEST(FocusRing, AltAndACaptionsColouredLetterClicksItOrWalksThoseThatShareIt) {
  RingScene s;
  auto button = [&](const char* name, Vec3 at, const char* caption) {
    build::MakeButton(s.engine, name, s.root, at, 200, 80, caption, 30, [&s, name] { s.clicks.push_back(name); },
                      {0.5f, 0.3f, 0.2f, 1}, {1, 1, 1, 1});
  };
  button("search", {-200, 300, 0}, "[99ff00]S[-]earch");
  button("settings", {200, 300, 0}, "[99ff00]S[-]ettings");
  button("bookmarks", {0, 100, 0}, "[99ff00]B[-]ookmarks");
  // A heading stands for the first control below it.
  build::Text(s.engine, "heading", s.root, {0, -100, 0}, 300, 40, 30, {0, 0, 0, 1}, "[FF6333]L[-]anguage");
  button("english", {0, -200, 0}, "English");
  s.Frame();
  auto alt = [&](const char* letter) {
    s.engine.input().QueueKeyDown(letter, false, false, true);
    s.Frame();
  };
  alt("B");
  EXPECT_EQ(s.clicks, (std::vector<std::string>{"bookmarks"})) << "one caption: clicked at once";
  alt("S");
  EXPECT_EQ(s.Focused(), "search");
  alt("S");
  EXPECT_EQ(s.Focused(), "settings");
  s.Key("Return");
  EXPECT_EQ(s.clicks.back(), "settings");
  alt("L");
  EXPECT_EQ(s.Focused(), "english");
  EXPECT_EQ(s.clicks.size(), 2u) << "a heading's key only moves the ring";
  alt("Q");  // no caption has it: nothing happens, and the ring stays
  EXPECT_EQ(s.Focused(), "english");
}

}  // namespace
}  // namespace lectio::ui::testing
