/*
 * Checks the dialog helpers against a bare engine whose clock moves only when a test steps it, so
 * click intervals and animations are exact and need no real waiting. Each test gets a fresh engine
 * and in-memory preferences from the fixture, then drives the code directly and reads back labels,
 * slider values or scales.
 */
#include <gtest/gtest.h>

#include "dialogs/ui_exit.hpp"
#include "dialogs/ui_utils.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/tween.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // This time is static and would carry over from the test before, while each new engine has its
    // own clock.
    UIUtils::_lastButtonClickCheckTime = 0;
  }
  // Advances the clock to `t` seconds in one frame.
  void At(double t) { engine.Step(t - engine.time().time); }
  engine::Engine engine;
};

TEST_F(DialogsTest, DebounceAcceptsOneClickPerInterval) {
  struct Click {
    double at;
    bool accepted;
  };
  // A refused click leaves the stored time alone: every 0.6 s, every second click passes.
  const Click clicks[] = {{1.0, true}, {1.5, false}, {2.0, true}, {2.6, false}, {3.2, true}, {3.8, false}, {4.4, true}};
  for (const Click& c : clicks) {
    At(c.at);
    EXPECT_EQ(UIUtils::CheckButtonClickTime(1), c.accepted) << c.at;
  }
}

// No frame runs between the calls, so all three clicks fall on the same instant; only the zero
// time scale lets the later two through.
TEST_F(DialogsTest, TimeScaleZeroLetsEveryClickPass) {
  At(1.0);
  EXPECT_TRUE(UIUtils::CheckButtonClickTime(1));
  engine.SetTimeScale(0);
  EXPECT_TRUE(UIUtils::CheckButtonClickTime(1));
  EXPECT_TRUE(UIUtils::CheckButtonClickTime(1));
}

TEST_F(DialogsTest, ExitDialogSpeaksTheReadersLanguage) {
  struct Case {
    int lang;
    const char* title;
    const char* text;
    const char* yes;
    const char* no;
  } cases[] = {{23, "종료할까요?", "종료하시겠습니까?", "예", "아니요"},
               {22, "終了しますか？", "アプリを終了しますか？", "はい", "いいえ"},
               {30, "Выйти?", "Закрыть приложение?", "ДА", "НЕТ"},
               {10, "Exit?", "Do you want to exit?", "YES", "NO"},
               {9, "Exit?", "Do you want to exit?", "YES", "NO"}};
  for (const Case& c : cases) {
    PlayerPrefs::SetInt("Lang_Auto", 0);
    PlayerPrefs::SetInt("Lang", c.lang);
    engine::GameObject* dialog = engine.CreateObject("ExitUI");
    // Kept inactive until its four labels are assigned, so the dialog never becomes active without
    // them.
    dialog->SetActive(false);
    auto* exit = dialog->AddComponent<UIExit>();
    auto label = [&](const char* name) { return engine.CreateObject(name, dialog)->AddComponent<ui::Label>(); };
    exit->lbTitle = label("title");
    exit->lbText = label("text");
    exit->lbYES = label("yes");
    exit->lbNO = label("no");
    dialog->SetActive(true);
    engine.Step(0.016);
    EXPECT_EQ(exit->lbTitle->text(), c.title);
    EXPECT_EQ(exit->lbText->text(), c.text);
    EXPECT_EQ(exit->lbYES->text(), c.yes);
    EXPECT_EQ(exit->lbNO->text(), c.no);
    exit->OnClick_Close();
    EXPECT_FALSE(dialog->activeSelf());
    dialog->SetActive(true);  // shown again by the next back key, same texts
    // No frame is stepped after reactivation, so the title has to be right immediately.
    EXPECT_EQ(exit->lbTitle->text(), c.title);
  }
  // Closing the dialog in every language above must only hide it, not ask the engine to quit.
  EXPECT_FALSE(engine.quitRequested());
}

class RoutineHost : public engine::Component {};

TEST_F(DialogsTest, SliderAnimationReachesTheEndInAboutHalfASecond) {
  auto* host = engine.CreateObject("host")->AddComponent<RoutineHost>();
  auto* slider = engine.CreateObject("slider")->AddComponent<ui::Slider>();
  // Gives the engine a frame time of 0.1 before the routine starts, since its first step runs
  // inside `StartRoutine`.
  engine.Step(0.1);
  auto handle = engine.StartRoutine(host, UIUtils::Animate_SliderUpdate(slider, 0.2f, 0.8f));
  EXPECT_NEAR(slider->value(), 0.2f + 0.6f * 0.2f, 1e-4);  // first step runs at once: t = 2 x 0.1
  for (int i = 0; i < 4; ++i) engine.Step(0.1);            // t = 0.4, 0.6, 0.8, 1.0
  EXPECT_NEAR(slider->value(), 0.8f, 1e-4);
  // The slider is at its end value but the routine has not returned yet; it takes one more frame
  // to finish.
  EXPECT_FALSE(handle.done());
  engine.Step(0.1);
  EXPECT_TRUE(handle.done());
}

TEST_F(DialogsTest, DialogOpenEffectSwellsHalfwayAndSettles) {
  engine::GameObject* dialog = engine.CreateObject("dialog");
  UIToolkitUtils::DialogTweenScale(dialog);
  auto* tween = dialog->GetComponent<ui::TweenScale>();
  ASSERT_NE(tween, nullptr);
  EXPECT_FLOAT_EQ(tween->duration, 0.3f);
  tween->Sample(0.5f, false);
  EXPECT_NEAR(dialog->localScale().x, 1.05f, 1e-4);
  tween->Sample(1.0f, true);
  EXPECT_NEAR(dialog->localScale().x, 1.0f, 1e-4);
}

}  // namespace
}  // namespace lectio
