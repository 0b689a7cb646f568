#pragma once
// The reader as the benchmarks start it: its texts read from the start and the app's own scenes
// from the first one, in a window of the benchmark's choice, framed until the text store has loaded; and the steps every reader
// benchmark takes (frames until one is drawn, keys, the skip when the texts are missing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/engine/engine.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "probes/probe_clock.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "shell/app.hpp"
#include "store/db_bible_manager.hpp"
#include "store/text_prefetch.hpp"

namespace lectio::bench {

using probe::ResidentKiB;

inline constexpr double kDt = 1.0 / 60;

// 720x1280 on the software renderer with the paper behind; a real window when `windowed`.
inline ui::sdl::WindowOptions PhoneWindow(bool windowed) {
  ui::sdl::WindowOptions options;
  options.headless = !windowed;
  options.software = true;
  options.width = 720, options.height = 1280;
  options.rememberSize = false;
  options.clearColor = kit::colors::kPaper;
  return options;
}

struct ReaderRig {
  engine::Engine engine;
  ui::UIInputRouter router{engine};
  ui::LayoutPass layout{engine};
  std::unique_ptr<ui::sdl::Window> window;

  // Opens the window and the first scene, then frames until the store has loaded (at most
  // `frames`); the store's manager, null when it did not load.
  DBBibleManager* Boot(const ui::sdl::WindowOptions& options, int frames = 3000) {
    // As the reader starts: its texts read beside the window's start.
    TextPrefetch::StartForLanguageInForce();
    window = std::make_unique<ui::sdl::Window>(engine, options);
    RegisterScenes(engine);
    engine.LoadSceneNow("scIntro");
    for (int i = 0; i < frames; ++i) {
      window->Frame(kDt);
      auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
      if (manager && manager->isLoad) return manager;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return nullptr;
  }
  MainUI* Screen() { return engine.FindObjectOfType<MainUI>(false); }

  void Settle(int frames) {
    for (int i = 0; i < frames; ++i) window->Frame(kDt);
  }
  // Frames until one is drawn (at most `limit`).
  void DrawNext(int limit = 10) {
    const long drawn = window->drawnFrames();
    for (int i = 0; i < limit && window->drawnFrames() == drawn; ++i) window->Frame(kDt);
  }
  void Key(const char* name, bool ctrl = false) { engine.input().QueueKeyDown(name, ctrl, false); }
};

// False, and the benchmark skipped, when the reader did not come up on the real texts.
inline bool Ready(benchmark::State& state, bool up) {
  if (!up) state.SkipWithError("texts not imported");
  return up;
}

}  // namespace lectio::bench
