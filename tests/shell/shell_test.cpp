/*
 * Checks the shell around the reader's scenes: screen scaling, message delivery, orientation,
 * stored user settings, the intro and the debug log. Most tests share a fixture with its own
 * Engine and an in-memory preference store, and set device fields or preferences before they
 * create a scene, because creation already reads them. Scenes are then driven by messages, direct
 * calls or engine.Step, and the results are read back from the device, the preferences or captured
 * log lines.
 */
#include <gtest/gtest.h>

#include <thread>

#include "diagnostics/debug_setting.hpp"
#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/ui_camera.hpp"
#include "shell/config.hpp"
#include "shell/intro/sc_intro.hpp"
#include "shell/messages.hpp"
#include "shell/scene_base.hpp"
#include "shell/user.hpp"

namespace lectio {
namespace {

using engine::Engine;
using engine::LogCapture;
using prefs::PlayerPrefs;
using prefs::PreferenceStore;

class ShellTest : public ::testing::Test {
 protected:
  // Preferences and the debug-build flag are static, not part of the engine, so they are set again
  // for each test. The fresh store lets a test rely on a key being absent.
  void SetUp() override {
    PlayerPrefs::Use(PreferenceStore::InMemory());
    OrvDebug::SetDebugBuildForTesting(true);
  }
  void TearDown() override { OrvDebug::SetDebugBuildForTesting(false); }
  Engine engine;
};

// The scale is the smaller of the two ratios of screen to reference, 720x1280 upright or 1280x720
// wide. For 1080x2340 upright, 1080/720 = 1.5 beats 2340/1280 = 1.83, so width decides and
// scaleType is 1. With equal ratios, as at 720x1280, it is 0.
TEST(ConfigTest, ResizeScaleFollowsOrientationAndAspect) {
  struct Case {
    int pref, w, h;
    float scale;
    int scaleType;
  } cases[] = {
      {5, 1080, 2340, 1.5f, 1},             // tall phone: width decides
      {5, 2340, 1080, 1.5f, 0},             // wide phone: height decides
      {3, 1080, 2340, 1080.f / 1280.f, 1},  // landscape reference although held upright
      {1, 2340, 1080, 1080.f / 1280.f, 0},  // portrait reference although held sideways
      {5, 720, 1280, 1.0f, 0},
  };
  Config config;
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(config.GetResizeScale(c.pref, c.w, c.h), c.scale) << c.pref << " " << c.w << "x" << c.h;
    // GetResizeScale sets scaleType as a side effect, so it is read after the call. One Config
    // serves all cases, and each call must overwrite the last result.
    EXPECT_EQ(config.scaleType, c.scaleType) << c.pref << " " << c.w << "x" << c.h;
  }
}

// In a desktop window the scale follows the display's density, whatever the window's size; the
// window keeps room for both screen sets at that scale.
TEST_F(ShellTest, DesktopScaleFollowsTheDensityNotTheWindow) {
  // The scale is 0.6 at 96 dpi and grows with density: 120/96 * 0.6 = 0.75. 97 dpi stays at 0.6
  // instead of 0.606, so small differences are rounded away, and an unknown density of 0 counts as
  // 96.
  const struct {
    float dpi, scale;
  } cases[] = {{96, 0.6f}, {97, 0.6f}, {120, 0.75f}, {144, 0.9f}, {192, 1.2f}, {0, 0.6f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(Config::DesktopScale(c.dpi), c.scale) << c.dpi;

  Config config;
  auto& device = engine.device();
  device.displayDpi = 96;
  for (const auto& [w, h] : {std::pair{1280, 720}, {1920, 1080}, {720, 1280}, {3840, 2160}}) {
    device.screenWidth = w, device.screenHeight = h;
    EXPECT_FLOAT_EQ(config.GetResizeScale(), 0.6f) << w << "x" << h;
  }
  device.displayDpi = 0;  // no desktop: the reference layout fitted to the screen
  device.screenWidth = 1080, device.screenHeight = 2340;
  EXPECT_FLOAT_EQ(config.GetResizeScale(), 1.5f);
}

// The counter is atomic because OnCreate may run on either thread. It is static and never reset,
// so the test below must be the first use of this type.
struct CountingSingleton : orv::ISingleton {
  static inline std::atomic<int> creations{0};
  void OnCreate() override { ++creations; }
};

// Each thread writes its own slot and both are joined before the slots are read, so the only race
// is the one inside Instance().
TEST(SingleTest, ConcurrentFirstUseCreatesOnce) {
  CountingSingleton* seen[2] = {};
  std::thread a([&] { seen[0] = &orv::Single<CountingSingleton>::Instance(); });
  std::thread b([&] { seen[1] = &orv::Single<CountingSingleton>::Instance(); });
  a.join();
  b.join();
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(CountingSingleton::creations.load(), 1);
}

// Registers its delegate only when registerTest is set, so the same scene can stand for one that
// knows the Test message and one that does not.
class TestScene : public SceneBase {
 public:
  int received = 0;
  bool registerTest = false;
  void RegisterDelegate() override {
    if (registerTest) AddMessageDelegate(eMessage::Test, [this](eMessage, IMessageParameter*) { ++received; });
  }
};

// The scene created last takes over as handler. None is dropped silently, while a message without
// a delegate is logged as an exception line and not thrown, and it does not fall back to the older
// scene.
TEST_F(ShellTest, MessagesReachTheNewestControllerAndUnknownOnesAreLogged) {
  auto* first = engine.CreateObject("first")->AddComponent<TestScene>();
  auto* second = engine.CreateObject("second")->AddComponent<TestScene>();
  auto& sender = orv::Single<MessageSender>::Instance();
  EXPECT_EQ(sender.handler(), second);

  LogCapture log;
  sender.SendMessage(eMessage::None, nullptr);
  EXPECT_TRUE(log.lines().empty());
  sender.SendMessage(eMessage::Test, nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text.rfind("Exception: ", 0), 0u);
  EXPECT_EQ(first->received + second->received, 0);
}

TEST_F(ShellTest, RegisteredDelegateIsCalled) {
  engine::GameObject* go = engine.CreateObject("scene");
  // On an active object AddComponent runs the creation hook at once, and RegisterDelegate would
  // still see registerTest as false. Keeping the object inactive delays the hook until the flag is
  // set.
  go->SetActive(false);
  auto* scene = go->AddComponent<TestScene>();
  scene->registerTest = true;
  go->SetActive(true);
  orv::Single<MessageSender>::Instance().SendMessage(eMessage::Test, nullptr);
  EXPECT_EQ(scene->received, 1);
}

TEST_F(ShellTest, CreationHookKeepsScreenAwakeAndAppliesOrientation) {
  // The case without a stored preference must come first, since later ones leave the key set. It
  // behaves like 5, which allows both orientations.
  struct Case {
    bool present;
    int pref;
    bool portrait, landscape;
  } cases[] = {{false, 0, true, true}, {true, 1, true, false}, {true, 4, false, true}, {true, 5, true, true}};
  for (const Case& c : cases) {
    if (c.present) PlayerPrefs::SetInt("ScreenOrientation", c.pref);
    engine.CreateObject("scene")->AddComponent<TestScene>();
    const auto& d = engine.device();
    EXPECT_EQ(d.sleepTimeout, engine::kSleepTimeoutNever);
    EXPECT_EQ(d.autorotateToPortrait, c.portrait) << c.pref;
    EXPECT_EQ(d.autorotateToPortraitUpsideDown, c.portrait) << c.pref;
    EXPECT_EQ(d.autorotateToLandscapeLeft, c.landscape) << c.pref;
    EXPECT_EQ(d.autorotateToLandscapeRight, c.landscape) << c.pref;
    EXPECT_EQ(static_cast<int>(d.requestedOrientation), c.present ? c.pref : 5);
  }
}

TEST_F(ShellTest, ScreenResizeScalesTheUiCameraToTheScreen) {
  engine.device().screenWidth = 1080;
  engine.device().screenHeight = 2340;
  // The camera has to exist before the scene, whose creation already scales it: 1080/720 = 1.5
  // without any call to ScreenResize.
  engine::GameObject* camera = engine.CreateObject("UI Root");
  camera->AddComponent<ui::UICamera>();
  auto* scene = engine.CreateObject("scene")->AddComponent<TestScene>();
  EXPECT_FLOAT_EQ(camera->localScale().x, 1.5f);
  engine.device().screenWidth = 2340;
  engine.device().screenHeight = 1080;
  PlayerPrefs::SetInt("ScreenOrientation", 1);  // portrait reference although the screen is wide
  scene->ScreenResize();
  EXPECT_FLOAT_EQ(camera->localScale().x, 1080.f / 1280.f);
}

// The keys build on each other. With Lang_Auto unset the recorded Language wins over the device's,
// 0 gives 10 despite the recorded 23, and 2 takes the value from Lang.
TEST_F(ShellTest, UserLanguageAndMenuTypeRules) {
  engine.device().systemLanguage = 9;
  EXPECT_EQ(User::GetLanguage(), 9);  // automatic, device language not yet recorded
  PlayerPrefs::SetInt("Language", 23);
  EXPECT_EQ(User::GetLanguage(), 23);
  PlayerPrefs::SetInt("Lang_Auto", 0);
  EXPECT_EQ(User::GetLanguage(), 10);
  PlayerPrefs::SetInt("Lang_Auto", 2);
  PlayerPrefs::SetInt("Lang", 22);
  EXPECT_EQ(User::GetLanguage(), 22);

  // The value is clamped before it is stored, so the preference itself holds 1 for 7 and 0 for -3.
  for (auto [stored, expected] : {std::pair{7, 1}, {-3, 0}, {1, 1}, {0, 0}}) {
    User::SetMenuType(stored);
    EXPECT_EQ(User::GetMenuType(), expected);
    EXPECT_EQ(PlayerPrefs::GetInt("MenuType"), expected);
  }
}

class IntroTest : public ShellTest {
 protected:
  // Fixes the date and puts a counter in place of the main scene before the intro exists. The
  // engine owns the returned intro, which goes away once the main scene loads.
  scIntro* StartIntro(engine::LocalDate today) {
    engine.device().today = [today] { return today; };
    engine.RegisterScene("scMain", [this](Engine&) { ++mainLoads; });
    return engine.CreateObject("intro")->AddComponent<scIntro>();
  }
  int mainLoads = 0;
};

TEST_F(IntroTest, FirstStartMovesOnInFirstTimedFrameAndRecordsTheDay) {
  engine.device().systemLanguage = 23;
  StartIntro({2026, 3, 7});
  engine.Step(0.0);  // no measurable duration
  EXPECT_EQ(PlayerPrefs::GetInt("Language"), 23);
  EXPECT_EQ(mainLoads, 0);
  engine.Step(0.016);
  engine.Step(0.016);
  EXPECT_EQ(mainLoads, 1);
  // The day is kept as month/day, without padding or year.
  EXPECT_EQ(PlayerPrefs::GetString("EventLogo"), "3/7");
}

TEST_F(IntroTest, SameDayMovesOnInFirstFrameOtherDayDoesNot) {
  PlayerPrefs::SetString("EventLogo", "12/31");
  EXPECT_FALSE(StartIntro({2027, 1, 1})->CheckEventLogo());
  PlayerPrefs::SetString("EventLogo", "1/1");
  EXPECT_TRUE(StartIntro({2027, 1, 1})->CheckEventLogo());
  // Steps of zero length show that a matching day moves on without waiting for measured time. Two
  // intros were started, so the count is only given a lower bound.
  engine.Step(0.0);
  engine.Step(0.0);
  EXPECT_GE(mainLoads, 1);
}

TEST_F(IntroTest, BackKeyShowsExitDialogAndStillMovesOn) {
  scIntro* intro = StartIntro({2026, 5, 1});
  engine::GameObject* exitUI = engine.CreateObject("ExitUI");
  engine.DontDestroyOnLoad(exitUI);  // outlives the intro so the test can look at it
  exitUI->SetActive(false);
  intro->ExitUI = exitUI;
  engine.input().QueueKeyDown("Escape");
  engine.Step(0.016);
  engine.Step(0.016);
  EXPECT_TRUE(exitUI->activeSelf());
  EXPECT_EQ(mainLoads, 1);
}

TEST_F(ShellTest, CategoryLinesCarryTheFrameAndPassTheFilter) {
  auto* setting = engine.CreateObject("debug")->AddComponent<DebugSetting>();
  setting->_logCatList = {LogCat::BUNDLE_TEST};
  LogCapture log;
  OrvDebug::Log("dropped", LogCat::PROFILING);
  OrvDebug::Log("kept", LogCat::BUNDLE_TEST);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "[F" + std::to_string(engine.time().frameCount) + "] kept");
  // The switch silences even a listed category, so the count stays at 1. Assert below still logs
  // its failure with both this and the debug build off, and returns its condition.
  setting->_printDebugLog = false;
  OrvDebug::Log("kept", LogCat::BUNDLE_TEST);
  EXPECT_EQ(log.lines().size(), 1u);
  OrvDebug::SetDebugBuildForTesting(false);
  EXPECT_TRUE(OrvDebug::Assert(true, "x"));
  EXPECT_FALSE(OrvDebug::Assert(false, "x"));
  EXPECT_EQ(log.lines().back().text, "[ASSERT ERROR]x");
}

}  // namespace
}  // namespace lectio
