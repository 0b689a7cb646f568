// The topmost open modal card takes the taps, the keys and the back key.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/modal.hpp"
#include "platform/ui/ui_build.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

TEST(Modal, TopmostCardTakesTapsAndKeysAndBackClosesItFirst) {
  UIScene s;
  LayoutPass layout(s.engine);
  std::vector<std::string> log;
  GameObject* reader = s.Box("reader", nullptr, {0, 0, 0}, 720, 1280);
  reader->AddComponent<EventLog>(&log);

  build::CardStyle style;
  auto first = build::ModalCard(s.engine, "first", s.root, 10, style);
  auto second = build::ModalCard(s.engine, "second", s.root, 20, style);
  bool secondBack = false;
  second.modal->onBack = [&] {
    secondBack = true;
    second.screen->SetActive(false);
  };
  EXPECT_EQ(Modal::Top(s.engine), nullptr);
  EXPECT_TRUE(Modal::TakesInput(*reader));

  first.screen->SetActive(true);
  second.screen->SetActive(true);
  s.Frame();
  EXPECT_EQ(Modal::Top(s.engine), second.modal);
  EXPECT_FALSE(Modal::TakesInput(*reader));
  EXPECT_FALSE(Modal::TakesInput(*first.screen));
  EXPECT_TRUE(Modal::TakesInput(second.card->gameObject()));

  // A tap far from the card lands on the scrim, never on the reader: it answers like back.
  s.Down({-340, 600});
  s.Up({-340, 600});
  s.Frame();
  EXPECT_EQ(std::find(log.begin(), log.end(), "reader.Click"), log.end());
  EXPECT_TRUE(secondBack);
  EXPECT_EQ(Modal::Top(s.engine), first.modal);

  s.engine.input().QueueKeyDown("Escape");
  s.Frame();
  EXPECT_TRUE(Modal::HandleBack(s.engine));
  EXPECT_FALSE(first.screen->activeSelf());
  EXPECT_FALSE(Modal::HandleBack(s.engine));  // nothing open any more

  s.Down({-340, 600});
  s.Up({-340, 600});
  s.Frame();
  EXPECT_NE(std::find(log.begin(), log.end(), "reader.Click"), log.end());
}

}  // namespace
}  // namespace lectio::ui::testing
