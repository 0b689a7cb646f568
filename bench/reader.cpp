// The reader itself, offscreen: start-up to the first drawn verse, memory after start-up, and
// the CPU of a verse step and of a chapter jump until the next frame is drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/sdl/window.hpp"
#include "screens/main/main_ui.hpp"
#include "shell/app.hpp"
#include "shell/main/ui_kit.hpp"
#include "store/db_bible_manager.hpp"

namespace {

using namespace lectio;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
  }
  return 0;
}

struct Reader {
  engine::Engine engine;
  ui::UIInputRouter router{engine};
  std::unique_ptr<ui::sdl::Window> window;
  MainUI* screen = nullptr;
  double startupMs = 0;

  Reader() {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
    prefs::PlayerPrefs::SetInt("Lang", 10);
    const auto start = std::chrono::steady_clock::now();
    ui::sdl::WindowOptions options;
    options.headless = true;
    options.clearColor = kit::colors::kPaper;
    window = std::make_unique<ui::sdl::Window>(engine, options);
    RegisterScenes(engine);
    engine.LoadSceneNow("scIntro");
    for (int i = 0; i < 2000; ++i) {
      window->Frame(1.0 / 60);
      auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
      if (manager && manager->isLoad) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    window->Frame(1.0 / 60);  // the first frame with the verse on it
    startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (MainUI* ui : {engine.FindObjectOfType<MainUI>(false)}) screen = ui;
  }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

void BM_StartupToFirstVerse(benchmark::State& state) {
  Reader& r = TheReader();
  for (auto _ : state) benchmark::DoNotOptimize(r.startupMs);
  state.counters["startup_ms"] = r.startupMs;
  state.counters["rss_MiB"] = static_cast<double>(ResidentKiB()) / 1024.0;
}
BENCHMARK(BM_StartupToFirstVerse)->Iterations(1);

// Alternates a move forward and back; each move is timed with the frame that draws it, and the
// list's spring settles over untimed frames before the next.
void MoveAndDraw(benchmark::State& state, void (MainUI::*forward)(), void (MainUI::*back)(), int settleFrames,
                 bool draw = true) {
  Reader& r = TheReader();
  if (!r.screen) {
    state.SkipWithError("texts not imported");
    return;
  }
  bool ahead = true;
  for (auto _ : state) {
    (r.screen->*(ahead ? forward : back))();
    ahead = !ahead;
    if (draw) {
      r.window->ForceRedraw();
      r.window->Frame(1.0 / 60);
    } else {
      r.engine.Step(1.0 / 60);
    }
    state.PauseTiming();
    for (int i = 0; i < settleFrames; ++i) r.window->Frame(1.0 / 60);
    state.ResumeTiming();
  }
}

void BM_VerseStep(benchmark::State& state) { MoveAndDraw(state, &MainUI::Click_NextPage, &MainUI::Click_PrevPage, 30); }
BENCHMARK(BM_VerseStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

// The same step without drawing: the reader's own work (list, captions, stored position, layout).
void BM_VerseStepLogic(benchmark::State& state) {
  MoveAndDraw(state, &MainUI::Click_NextPage, &MainUI::Click_PrevPage, 30, false);
}
BENCHMARK(BM_VerseStepLogic)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

void BM_ChapterJump(benchmark::State& state) {
  MoveAndDraw(state, &MainUI::Click_NextJumpChapter, &MainUI::Click_PrevJumpChapter, 5);
}
BENCHMARK(BM_ChapterJump)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

// Drawing one full frame of the reader on the software renderer.
void BM_DrawFrame(benchmark::State& state) {
  Reader& r = TheReader();
  for (auto _ : state) {
    r.window->ForceRedraw();
    r.window->Frame(1.0 / 60);
  }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
