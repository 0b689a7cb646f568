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
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/search/search_ui.hpp"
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
  ui::LayoutPass layout{engine};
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

// The search screen of the portrait set, opened with Ctrl+F and the keyword typed; null when the
// texts are not imported.
SearchUI* OpenSearch(Reader& r, const char* keyword) {
  if (!r.screen) return nullptr;
  r.window->Resize(720, 1280);
  for (int i = 0; i < 5; ++i) r.window->Frame(1.0 / 60);
  r.engine.input().QueueKeyDown("F", true);
  r.window->Frame(1.0 / 60);
  SearchUI* search = nullptr;
  std::vector<SearchUI*> all;
  for (auto& root : r.engine.roots()) root->GetComponentsInChildren<SearchUI>(all);
  for (SearchUI* s : all)
    if (s->gameObject().activeInHierarchy()) search = s;
  if (!search || !search->lbKeywordForSearch || !search->lbKeywordForSearch->focused()) return nullptr;
  search->lbKeywordForSearch->SetText(keyword);
  return search;
}

// Enter in the keyword field until page 1 of the results is drawn: counting over the whole text,
// building the page of 30, laying out its label and drawing the frame. Between runs the result
// label is emptied, so every run lays the page out afresh.
void BM_SearchEnterToPageDrawn(benchmark::State& state, const char* keyword, bool draw) {
  Reader& r = TheReader();
  SearchUI* search = OpenSearch(r, keyword);
  if (!search) {
    state.SkipWithError("texts not imported");
    return;
  }
  for (auto _ : state) {
    r.engine.input().QueueKeyDown("Return");
    if (draw) {
      r.window->Frame(1.0 / 60);
    } else {
      r.engine.Step(1.0 / 60);
      search->lbContents->ProcessText();
    }
    state.PauseTiming();
    if (search->curPage() != 0 || search->lbContents->text().empty()) state.SkipWithError("no page was built");
    search->lbContents->SetText({});
    r.window->Frame(1.0 / 60);
    state.ResumeTiming();
  }
  state.counters["pages"] = search->allPage() + 1;
}
BENCHMARK_CAPTURE(BM_SearchEnterToPageDrawn, the, "the", true)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(40);
BENCHMARK_CAPTURE(BM_SearchEnterToPageDrawn, the_without_drawing, "the", false)
    ->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(40);

// One typed character (then a Backspace) to the frame that shows it; `drawn` is the share of
// those frames that drew a new picture (1: every character showed in the next frame).
void BM_TypeCharacterToFrame(benchmark::State& state) {
  Reader& r = TheReader();
  SearchUI* search = OpenSearch(r, "lov");
  if (!search) {
    state.SkipWithError("texts not imported");
    return;
  }
  r.window->Frame(1.0 / 60);
  long frames = 0, drawn = 0;
  bool type = true;
  for (auto _ : state) {
    const long before = r.window->drawnFrames();
    if (type) r.engine.input().QueueText("e");
    else r.engine.input().QueueKeyDown("Backspace");
    type = !type;
    r.window->Frame(1.0 / 60);
    ++frames;
    drawn += r.window->drawnFrames() > before ? 1 : 0;
  }
  state.counters["drawn"] = frames ? static_cast<double>(drawn) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_TypeCharacterToFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(100);

}  // namespace
