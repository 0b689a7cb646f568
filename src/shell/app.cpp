#include "shell/app.hpp"

#include <chrono>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "shell/intro/intro_scene.hpp"
#include "shell/main/main_scene.hpp"
#include "store/db_bible_manager.hpp"
#include "shell/user.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;

constexpr double kFrameSeconds = 1.0 / 60.0;

bool StoreLoaded() {
  auto* manager = engine::Engine::Current().FindObjectOfType<DBBibleManager>(true);
  return manager && manager->isLoad;
}

// The one line a headless run prints at exit.
std::string Summary() {
  nlohmann::ordered_json j;
  auto* manager = engine::Engine::Current().FindObjectOfType<DBBibleManager>(true);
  j["loaded"] = manager && manager->isLoad;
  j["language"] = User::GetLanguage();
  j["verses"] = manager ? manager->info.GetCount_ByBible() : 0;
  j["books"] = manager ? manager->info.GetCount_ByBookName() : 0;
  j["menus"] = manager ? manager->info.GetCount_ByMenu() : 0;
  j["book"] = PlayerPrefs::GetInt("BookIndex", 1);
  j["chapter"] = PlayerPrefs::GetInt("ChapterIndex", 1);
  j["verse"] = PlayerPrefs::GetInt("VerseIndex", 1);
  return j.dump();
}

int RunHeadless(engine::Engine& engine, const AppOptions& options) {
  engine.LoadSceneNow("scIntro");
  for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
    engine.Step(kFrameSeconds);
    if (engine.quitRequested() || StoreLoaded()) break;
    // Frames are not paced to the display here; a short pause lets background decoding finish
    // within a bounded number of frames instead of racing it.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%s\n", Summary().c_str());
  return 0;
}

}  // namespace

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene("scIntro", BuildIntroScene);
  engine.RegisterScene("scMain", BuildMainScene);
}

int RunApp(const AppOptions& options) {
  engine::Engine engine;
  engine.device().systemLanguage = engine::Device::LanguageFromEnvironment();
  if (options.language) {
    PlayerPrefs::SetInt("Lang_Auto", 0);
    PlayerPrefs::SetInt("Lang", *options.language);
    PlayerPrefs::Save();
  }
  RegisterScenes(engine);
  const int rc = RunHeadless(engine, options);
  // Ending normally loses nothing: whatever was written and not yet forced goes to disk now.
  PlayerPrefs::Save();
  return rc;
}

}  // namespace lectio
