// The reader in a (headless) window: once it has settled, frames at rest build no draw list,
// draw nothing and leave the engine nothing to do, so a real window would sleep.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/reader_run.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/kit/appearance.hpp"
#include "screens/main/main_ui.hpp"
#include "shell/app.hpp"
#include "store/db_bible_manager.hpp"
#include "support/scoped_env.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

struct RestCase {
  const char* name;
  int menuType;                      // 0 verse pager, 1 chapter view
  const char* key = nullptr;         // pressed once loaded: Escape (exit dialog), Ctrl+F (search), Ctrl+B (bookmarks)
  const char* typed = nullptr;       // then typed into the focused field, and Enter
  bool settings = false;             // the settings screen is open
  void (MainUI::*open)() = nullptr;  // a picker or the menu opened by the portrait reader
  const char* appearance = "light";  // the palette it starts in
  const char* switchTo = nullptr;    // then, at rest, the palette switched to
};

class ReaderAtRest : public ::testing::TestWithParam<RestCase> {
 protected:
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    PlayerPrefs::SetInt("Lang_Auto", 0);
    PlayerPrefs::SetInt("Lang", 10);
    PlayerPrefs::SetInt("MenuType", GetParam().menuType);
    PlayerPrefs::SetString("Appearance", GetParam().appearance);
  }
  void TearDown() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    ui::SetActivePalette(ui::PaletteKind::Light);
  }

  // Made-up texts: being at rest is about the screens, not the verses.
  testing::ScopedEnv assets_{"LECTIO_ASSETS", e2e::SampleAssets().string()};
};

TEST_P(ReaderAtRest, DrawsNothingAndBuildsNoDrawListFor300Frames) {
  engine::Engine engine;
  ui::UIInputRouter router(engine);
  ui::LayoutPass layout(engine);
  ui::sdl::WindowOptions options;
  options.headless = true;
  options.width = 720, options.height = 1280;
  ui::sdl::Window window(engine, options);
  ASSERT_TRUE(window.ok()) << window.error();
  RegisterScenes(engine);
  engine.LoadSceneNow("scIntro");
  auto loaded = [&] {
    auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
    return manager && manager->isLoad;
  };
  for (int i = 0; i < 3000 && !loaded(); ++i) {
    window.Frame(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(loaded());
  if (const std::string key = GetParam().key ? GetParam().key : ""; !key.empty()) {
    for (int i = 0; i < 10; ++i) window.Frame(1.0 / 60);  // the screens have started
    const bool ctrl = key.starts_with("Ctrl+");
    engine.input().QueueKeyDown(ctrl ? key.substr(5) : key, ctrl);
    window.Frame(1.0 / 60);
  }
  if (GetParam().settings) {
    auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
    ASSERT_TRUE(manager->MainUI_V);
    auto* reader = static_cast<MainUI*>(manager->MainUI_V.get());
    reader->OnClick_OpenSetting();
    ASSERT_TRUE(reader->settingUI->activeInHierarchy());
  }
  if (GetParam().open) {
    auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
    ASSERT_TRUE(manager->MainUI_V);
    (static_cast<MainUI*>(manager->MainUI_V.get())->*GetParam().open)();
  }
  if (GetParam().typed) {
    engine.input().QueueText(GetParam().typed);
    engine.input().QueueKeyDown("Return");
  }

  // Settled: a run of frames in which nothing was built.
  int quiet = 0;
  for (int i = 0; i < 1200 && quiet < 30; ++i) {
    const long builds = window.drawListBuilds();
    window.Frame(1.0 / 60);
    quiet = window.drawListBuilds() == builds ? quiet + 1 : 0;
  }
  ASSERT_EQ(quiet, 30) << "the reader never came to rest";
  EXPECT_GT(engine.SecondsUntilWork(), 0);

  const long builds = window.drawListBuilds(), drawn = window.drawnFrames();
  for (int i = 0; i < 300; ++i) window.Frame(1.0 / 60);
  EXPECT_EQ(window.drawListBuilds(), builds);
  EXPECT_EQ(window.drawnFrames(), drawn);
  EXPECT_GT(engine.SecondsUntilWork(), 0);
  if (GetParam().switchTo) {
    // A switch of palette draws the new colours at once, then rests again.
    PlayerPrefs::SetString("Appearance", GetParam().switchTo);
    ASSERT_TRUE(kit::ApplyAppearance(engine));
    window.Frame(1.0 / 60);
    EXPECT_EQ(window.drawnFrames(), drawn + 1);
    const long afterSwitch = window.drawnFrames();
    for (int i = 0; i < 300; ++i) window.Frame(1.0 / 60);
    EXPECT_EQ(window.drawnFrames(), afterSwitch);
  }
  if (GetParam().typed) {
    auto* field = engine.FindObjectOfType<ui::TextField>();
    ASSERT_TRUE(field && field->focused());
    EXPECT_EQ(field->text(), GetParam().typed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Views, ReaderAtRest,
    ::testing::Values(RestCase{"Pager", 0}, RestCase{"Chapter", 1}, RestCase{"ExitDialog", 0, "Escape"},
                      RestCase{"SearchTyping", 0, "Ctrl+F", "love"}, RestCase{"BookmarkList", 0, "Ctrl+B"},
                      RestCase{"Settings", 0, nullptr, nullptr, true},
                      RestCase{"BookPicker", 0, nullptr, nullptr, false, &MainUI::OnClick_OpenSelectBookUI},
                      RestCase{"ChapterPicker", 0, nullptr, nullptr, false, &MainUI::OnClick_OpenSelectChapterUI},
                      RestCase{"VersePicker", 0, nullptr, nullptr, false, &MainUI::OnClick_OpenSelectVerseUI},
                      RestCase{"Menu", 0, nullptr, nullptr, false, &MainUI::OnClick_OpenMenuUI},
                      RestCase{"PagerDark", 0, nullptr, nullptr, false, nullptr, "dark"},
                      RestCase{"ChapterDark", 1, nullptr, nullptr, false, nullptr, "dark"},
                      RestCase{"SettingsToDark", 0, nullptr, nullptr, true, nullptr, "light", "dark"},
                      RestCase{"PagerToLight", 0, nullptr, nullptr, false, nullptr, "dark", "light"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lectio
