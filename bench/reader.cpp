// The reader itself, in a real window on the software renderer at 720x1280 when there is a
// display (run under Xvfb), offscreen otherwise: start-up to the first drawn verse and memory
// after start-up; the CPU of a verse step, a chapter jump and a font change until the next frame
// is drawn; a frame of dragging the chapter text; and a soak of 10,000 moves that reports how
// much resident memory grew. Input goes in as the window's own events would (keys, pointer).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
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
using engine::PointerEvent;

constexpr double kDt = 1.0 / 60;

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
  long startKiB = 0;
  bool windowed = false;

  Reader() {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
    prefs::PlayerPrefs::SetInt("Lang", 10);
    const auto start = std::chrono::steady_clock::now();
    ui::sdl::WindowOptions options;
    windowed = std::getenv("DISPLAY") != nullptr;
    options.headless = !windowed;
    // LECTIO_BENCH_GL=1: SDL's OpenGL renderer instead (Mesa's llvmpipe without a GPU).
    options.software = std::getenv("LECTIO_BENCH_GL") == nullptr;
    options.width = 720, options.height = 1280;
    options.rememberSize = false;
    options.clearColor = kit::colors::kPaper;
    window = std::make_unique<ui::sdl::Window>(engine, options);
    RegisterScenes(engine);
    engine.LoadSceneNow("scIntro");
    for (int i = 0; i < 3000; ++i) {
      window->Frame(kDt);
      auto* manager = engine.FindObjectOfType<DBBibleManager>(true);
      if (manager && manager->isLoad) break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    window->Frame(kDt);  // the first frame with the verse on it
    startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    screen = engine.FindObjectOfType<MainUI>(false);
    Settle(120);
    startKiB = ResidentKiB();
  }

  void Settle(int frames) {
    for (int i = 0; i < frames; ++i) window->Frame(kDt);
  }
  // Frames until one is drawn (at most `limit`).
  void DrawNext(int limit = 10) {
    const long drawn = window->drawnFrames();
    for (int i = 0; i < limit && window->drawnFrames() == drawn; ++i) window->Frame(kDt);
  }
  void Key(const char* name, bool ctrl = false) { engine.input().QueueKeyDown(name, ctrl, false); }
  void Pointer(PointerEvent::Type type, float x, float y) { engine.input().QueuePointer({type, {x, y}}); }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

bool Ready(benchmark::State& state, Reader& r) {
  if (r.screen) return true;
  state.SkipWithError("texts not imported");
  return false;
}

void BM_StartupToFirstVerse(benchmark::State& state) {
  Reader& r = TheReader();
  for (auto _ : state) benchmark::DoNotOptimize(r.startupMs);
  state.counters["startup_ms"] = r.startupMs;
  state.counters["rss_MiB"] = static_cast<double>(r.startKiB) / 1024.0;
  state.counters["windowed"] = r.windowed;
}
BENCHMARK(BM_StartupToFirstVerse)->Iterations(1);

// A key forward, then back; each is timed up to the frame that draws it, and what it set going
// (the pager's spring) settles over untimed frames before the next.
void KeyAndDraw(benchmark::State& state, const char* forward, const char* back, bool ctrl, int settleFrames) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  bool ahead = true;
  for (auto _ : state) {
    r.Key(ahead ? forward : back, ctrl);
    ahead = !ahead;
    r.DrawNext();
    state.PauseTiming();
    r.Settle(settleFrames);
    state.ResumeTiming();
  }
}

void BM_VerseStep(benchmark::State& state) { KeyAndDraw(state, "Right", "Left", false, 40); }
BENCHMARK(BM_VerseStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

void BM_ChapterJump(benchmark::State& state) { KeyAndDraw(state, "PageDown", "PageUp", false, 40); }
BENCHMARK(BM_ChapterJump)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

void BM_FontChange(benchmark::State& state) { KeyAndDraw(state, "=", "-", true, 20); }
BENCHMARK(BM_FontChange)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

// One whole frame drawn again on the renderer (what every frame cost before frames at rest
// were skipped).
void BM_DrawFrame(benchmark::State& state) {
  Reader& r = TheReader();
  for (auto _ : state) {
    r.window->ForceRedraw();
    r.window->Frame(kDt);
  }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

// One frame of dragging the chapter text up and down by a finger.
void BM_ChapterDrag(benchmark::State& state) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  r.Key("M");  // the chapter view
  r.Settle(60);
  float y = 800;
  float step = -12;
  r.Pointer(PointerEvent::Type::Down, 360, y);
  r.Settle(2);
  int n = 0;
  for (auto _ : state) {
    if (++n % 40 == 0) step = -step;
    y += step;
    r.Pointer(PointerEvent::Type::Move, 360, y);
    r.window->Frame(kDt);
  }
  r.Pointer(PointerEvent::Type::Up, 360, y);
  r.Settle(120);
  r.Key("M");  // back to the pager
  r.Settle(60);
}
BENCHMARK(BM_ChapterDrag)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(400);

// 10,000 moves of every kind, two frames each; resident memory after, against after start.
void BM_Soak(benchmark::State& state) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  struct Move {
    const char* key;
    bool ctrl;
  };
  const Move moves[] = {{"Right", false}, {"Right", false}, {"PageDown", false}, {"Left", false},
                        {"=", true},      {"M", false},     {"Right", false},    {"PageUp", false},
                        {"-", true},      {"M", false}};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const Move& m = moves[i % std::size(moves)];
      r.Key(m.key, m.ctrl);
      r.Settle(2);
    }
  }
  r.Settle(120);
  const long end = ResidentKiB();
  state.counters["rss_start_MiB"] = static_cast<double>(r.startKiB) / 1024.0;
  state.counters["rss_end_MiB"] = static_cast<double>(end) / 1024.0;
  state.counters["growth_MiB"] = static_cast<double>(end - r.startKiB) / 1024.0;
}
BENCHMARK(BM_Soak)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
