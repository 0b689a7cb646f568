/*
 * Checks the toolkit's motion maths and its controls against numbers worked out by hand, which is
 * possible because time moves only by the steps a test asks for. The slider and click tests queue
 * pointer events in world coordinates and then run a frame, as queued input takes effect only when
 * the engine steps. The contrast test calls the button's handlers directly and needs no frame.
 * Every test that needs a scene builds its own, so no state carries over.
 */
#include <gtest/gtest.h>

#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/tween.hpp"
#include "platform/ui/ui_build.hpp"
#include "platform/ui/ui_math.hpp"
#include "support/contrast.hpp"
#include "ui_scene.hpp"

namespace lectio::ui::testing {
namespace {

TEST(UIMath, SpringDampenMatchesTheClosedForm) {
  // Strength 9 over a step of 2 s (cut to 1 s): f = 0.991, 1000 steps.
  Vec3 v{1, 0, 0};
  // SpringDampen also rewrites v: d is the movement made, and v comes back as the speed left,
  // 0.991^1000 or about 0.00012.
  const Vec3 d = SpringDampen(v, 9, 2);
  EXPECT_NEAR(d.x * 0.05f, 0.33179f, 1e-4);
  EXPECT_NEAR(v.x, std::pow(0.991f, 1000.0f), 1e-6);
  EXPECT_NEAR(SpringLerp(10, 0.1f), 1 - std::pow(0.99f, 100.0f), 1e-5);
  EXPECT_EQ(SpringLerp(10, 0), 0);
}

TEST(Tween, PulseCurveSwellsHalfwayAndEndsAtRestOnce) {
  UIScene s;
  GameObject* dialog = s.engine.CreateObject("dialog", s.root);
  int finished = 0;
  TweenScale* t = TweenScale::Begin(dialog, 0.3f, Vec3::One());
  t->from = Vec3::One();
  t->to = {1.05f, 1.05f, 1.05f};
  // Zero slopes at the keys ease each half in and out as 3u² - 2u³. At time 0.125, u is 0.25
  // within the first half, which gives 0.15625. Past the last key the curve holds its end value.
  t->animationCurve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  t->onFinished.push_back([&] { ++finished; });

  const struct {
    float t, value;
  } curve[] = {{0, 0}, {0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}, {1, 0}, {1.5f, 0}, {0.125f, 0.15625f}};
  for (const auto& c : curve) EXPECT_NEAR(t->animationCurve.Evaluate(c.t), c.value, 1e-5) << c.t;

  s.engine.Step(0.15);  // halfway
  EXPECT_NEAR(dialog->localScale().x, 1.05f, 1e-4);
  EXPECT_TRUE(t->enabled());
  // 0.35 s in all overshoots the 0.3 s duration. The curve ends at 0, so the scale settles on
  // `from` rather than `to`, and the tween disables itself.
  s.engine.Step(0.2);
  EXPECT_NEAR(dialog->localScale().x, 1.0f, 1e-6);
  EXPECT_FALSE(t->enabled());
  s.Frame(3);
  EXPECT_EQ(finished, 1);

  // The default curve is a straight line; resetting samples the start again.
  TweenScale* grow = TweenScale::Begin(dialog, 1.0f, {2, 2, 2});
  EXPECT_NEAR(grow->animationCurve.Evaluate(0.3f), 0.3f, 1e-5);
  s.engine.Step(0.25);
  EXPECT_NEAR(dialog->localScale().x, 1.25f, 1e-4);
  grow->ResetToBeginning();
  EXPECT_NEAR(dialog->localScale().x, 1.0f, 1e-6);
}

TEST(Slider, PressAndDragSetTheValueAlongTheTrack) {
  UIScene s;
  GameObject* go = s.Box("slider", nullptr, {0, 0, 0}, 400, 40);  // track from x -200 to 200
  auto* slider = go->AddComponent<Slider>();
  GameObject* fg = s.engine.CreateObject("fg", go);
  fg->SetLocalPosition({-200, 0, 0});
  auto* fgw = fg->AddComponent<Widget>();
  fgw->SetPivot(Pivot::Left);
  fgw->SetDimensions(400, 40);
  slider->foregroundWidget = fgw;
  GameObject* thumb = s.engine.CreateObject("thumb", go);
  slider->thumb = thumb;
  std::vector<float> changes;
  slider->onChange.push_back([&] { changes.push_back(Slider::current()->value()); });
  s.Frame();

  s.Down({-100, 0});
  s.Frame();
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  s.Move({100, 5});
  s.Frame();
  s.Move({500, 5});  // beyond the end: clamped
  s.Up({500, 5});
  s.Frame();
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  // The last move and the release share a frame and a position, so 1.0 is reported once. The frame
  // run during setup reports nothing.
  EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.75f, 1.0f}));

  slider->numberOfSteps = 5;
  // Five steps stand at 0, 0.25, 0.5, 0.75 and 1. The foreground shrinks to 400 x 0.25 = 100 from
  // its left pivot, and the thumb sits at its end, -200 + 100.
  slider->SetValue(0.3f);  // snaps to 0.25
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_EQ(fgw->width(), 100);
  EXPECT_FLOAT_EQ(thumb->worldPosition().x, -100);
}

TEST(Button, ClickRunsCallbacksAndTintsOnlyTheColourWhileHeld) {
  UIScene s;
  GameObject* go = s.Box("button", nullptr, {0, 0, 0}, 100, 50);
  auto* widget = go->GetComponent<Widget>();
  widget->SetColor({1, 1, 1, 0.2f});
  auto* button = go->AddComponent<Button>();
  button->duration = 0;
  int clicks = 0;
  button->onClick.push_back([&] {
    EXPECT_EQ(Button::current(), button);
    ++clicks;
  });
  s.Frame();

  s.Down({0, 0}, 1);
  s.Frame();
  EXPECT_EQ(button->state(), Button::State::Pressed);
  EXPECT_NEAR(widget->color().r, button->pressed.r, 1e-6);
  EXPECT_FLOAT_EQ(widget->color().a, 0.2f);
  s.Up({0, 0}, 1);
  s.Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->state(), Button::State::Normal);
  EXPECT_FLOAT_EQ(widget->color().r, 1);

  button->SetIsEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  s.Down({0, 0}, 1);
  s.Up({0, 0}, 1);
  s.Frame();
  EXPECT_EQ(clicks, 1);
}

TEST(Button, ABuiltButtonKeepsItsCaptionReadableWhenHoveredAndPressed) {
  using lectio::testing::Contrast;
  struct Case {
    const char* name;
    engine::Color fill, ink;
  };
  const Case cases[] = {
      {"dark fill, light caption", {0.545f, 0.333f, 0.212f, 1}, {1, 0.98f, 0.95f, 1}},
      {"light fill, dark caption", {0.93f, 0.90f, 0.85f, 1}, {0.2f, 0.17f, 0.15f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIScene s;
    const auto parts = build::MakeButton(s.engine, "b", s.root, {}, 120, 60, "Go", 30, nullptr, c.fill, c.ink);
    parts.button->duration = 0;
    // The limit below is 4.5, or 80% of the contrast at rest if that is lower: a caption starting
    // at 5 may drop to 4, one starting at 10 only to 4.5.
    const float atRest = Contrast(parts.sprite->color(), c.ink);
    parts.button->OnHover(true);
    EXPECT_NE(parts.sprite->color().r, c.fill.r) << "hover shows";
    EXPECT_GT(Contrast(parts.sprite->color(), c.ink), std::min(4.5f, atRest * 0.8f));
    parts.button->OnPress(true);
    EXPECT_GT(Contrast(parts.sprite->color(), c.ink), std::min(4.5f, atRest * 0.8f));
  }
}

}  // namespace
}  // namespace lectio::ui::testing
