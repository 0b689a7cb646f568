#pragma once
// A reader booted headless from made-up texts (the given English verses, the other languages'
// sample sets) on an in-memory preference store. Each frame runs the layout pass and then the
// host's UI-thread tasks, as the shell does.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/host/activity.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "shell/app.hpp"
#include "store/db_bible_manager.hpp"
#include "store/store_fixtures.hpp"
#include "store/verse_marks.hpp"

namespace lectio::testing {

class BootedReader : public ::testing::Test {
 protected:
  // Starts the reader in English on `verses` (and book `names`), with `stored` in the
  // preferences, and runs until the texts are loaded.
  void Boot(const std::vector<storetest::Verse>& verses, const std::vector<storetest::Named>& names = {},
            const std::vector<std::pair<const char*, int>>& stored = {}) {
    storetest::WriteAllLanguages(dir_.path(), {}, {}, verses, names);
    env_.emplace("LECTIO_ASSETS", dir_.path().string());
    prefs::PlayerPrefs::Use(MakeStore());
    prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
    prefs::PlayerPrefs::SetInt("Lang", 10);
    for (const auto& [key, value] : stored) prefs::PlayerPrefs::SetInt(key, value);
    ClearMarkCache();
    ui::sdl::WindowOptions options;
    options.headless = true;
    window_ = std::make_unique<ui::sdl::Window>(engine_, options);
    RegisterScenes(engine_);
    engine_.LoadSceneNow("scIntro");
    for (int i = 0; i < 600 && !Loaded(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // The preference store the reader runs on (a test may watch it).
  virtual std::unique_ptr<prefs::PreferenceStore> MakeStore() { return prefs::PreferenceStore::InMemory(); }

  static bool Loaded() {
    auto* manager = engine::Engine::Current().FindObjectOfType<DBBibleManager>(true);
    return manager && manager->isLoad;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      window_->Frame(1.0 / 60);
      host::Activity::Current().RunUiThreadTasks();
    }
  }

  storetest::ScratchDir dir_;
  std::optional<storetest::ScopedEnv> env_;
  engine::Engine engine_;
  ui::UIInputRouter router_{engine_};
  ui::LayoutPass layout_{engine_};
  std::unique_ptr<ui::sdl::Window> window_;
};

}  // namespace lectio::testing
