// The reader itself, in a real window on the software renderer at 720x1280 when there is a
// display (run under Xvfb), offscreen otherwise, with its preferences in a real file (every
// write the reader forces reaches the disk): start-up to the first drawn verse and memory
// after start-up; a verse step from the key to the frame the X server has shown, and the
// whole step (every frame of its glide); the CPU of a chapter jump, a font change, a tap on a
// verse and a highlight until the next frame is drawn; a frame of dragging the chapter text; Enter
// in the search field to the page shown; and a soak of 10,000 moves that reports how much
// resident memory grew. Input goes in as the window's own events would (keys, pointer). The
// anchor is SDL alone filling and showing a whole 720x1280 window.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame_shown.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/text/glyph_cache.hpp"
#include "platform/ui/text_field.hpp"
#include "platform/ui/ui_camera.hpp"
#include "probes/probe_clock.hpp"
#include "reader_rig.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/search/search_ui.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "shell/app.hpp"
#include "shell/user.hpp"
#include "store/db_bible_manager.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace {

using namespace lectio;
using engine::PointerEvent;

using bench::kDt;

// The process's user + system CPU time in milliseconds.
double CpuMs() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// A step's CPU read twice: by the process's own clock (getrusage) and from /proc, as a system
// monitor reads it, summed over every iteration (its ticks are 10 ms); both count every thread.
// `proc_cpu_ms` beside `cpu_ms` shows the two agree; a figure of the one far off the other
// means the benchmark misses part of what the process spends.
struct StepCpu {
  double rusage = 0, proc = 0;
  double r0 = 0, p0 = 0;
  void Start() {
    r0 = CpuMs();
    p0 = probe::ProcessCpuMs();
  }
  void Stop() {
    rusage += CpuMs() - r0;
    proc += probe::ProcessCpuMs() - p0;
  }
  void Report(benchmark::State& state) const {
    state.counters["cpu_ms"] = benchmark::Counter(rusage, benchmark::Counter::kAvgIterations);
    state.counters["proc_cpu_ms"] = benchmark::Counter(proc, benchmark::Counter::kAvgIterations);
  }
};

struct Reader : bench::ReaderRig {
  MainUI* screen = nullptr;
  double startupMs = 0;
  long startKiB = 0;
  bool windowed = false;

  Reader() {
    // A fresh preference file of the benchmark's own, written as the reader writes its own.
    const std::filesystem::path prefsFile =
        std::filesystem::temp_directory_path() / ("lectio-bench-reader-" + std::to_string(getpid())) / "prefs.sqlite";
    std::filesystem::remove_all(prefsFile.parent_path());
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::Open(prefsFile));
    prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
    prefs::PlayerPrefs::SetInt("Lang", 10);
    const auto start = std::chrono::steady_clock::now();
    windowed = std::getenv("DISPLAY") != nullptr;
    ui::sdl::WindowOptions options = bench::PhoneWindow(windowed);
    // LECTIO_BENCH_GL=1: SDL's OpenGL renderer instead (Mesa's llvmpipe without a GPU).
    options.software = std::getenv("LECTIO_BENCH_GL") == nullptr;
    Boot(options);
    window->Frame(kDt);  // the first frame with the verse on it
    startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    screen = Screen();
    Settle(120);
    startKiB = bench::ResidentKiB();
  }

  // Waits for the X server to show what was presented.
  void Shown() { bench::WaitShown(window->sdlWindow()); }
  // Frames (each shown) until `quiet` frames in a row draw nothing; the number drawn.
  int DrawUntilStill(int quiet = 3, int limit = 600) {
    int drawnFrames = 0;
    for (int still = 0, i = 0; still < quiet && i < limit; ++i) {
      const long before = window->drawnFrames();
      window->Frame(kDt);
      if (window->drawnFrames() > before) {
        Shown();
        ++drawnFrames;
        still = 0;
      } else {
        ++still;
      }
    }
    return drawnFrames;
  }
  void Pointer(PointerEvent::Type type, float x, float y) { engine.input().QueuePointer({type, {x, y}}); }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

bool Ready(benchmark::State& state, Reader& r) { return bench::Ready(state, r.screen != nullptr); }

void BM_StartupToFirstVerse(benchmark::State& state) {
  Reader& r = TheReader();
  for (auto _ : state) benchmark::DoNotOptimize(r.startupMs);
  state.counters["startup_ms"] = r.startupMs;
  state.counters["rss_MiB"] = static_cast<double>(r.startKiB) / 1024.0;
  state.counters["windowed"] = r.windowed;
}
BENCHMARK(BM_StartupToFirstVerse)->Iterations(1);

// A card's first opening in the run, from the key to the frame that shows it shown by the X
// server (the first is the one that may build what the card needs); the card is closed again.
// Each card's figure is its own process's first: run one at a time (--benchmark_filter).
void BM_FirstCardOpen(benchmark::State& state, const char* key) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  r.DrawUntilStill();
  StepCpu cpu;
  for (auto _ : state) {
    cpu.Start();
    r.Key(key, true);
    r.DrawNext();
    r.Shown();
    cpu.Stop();
    state.PauseTiming();
    r.Key("Escape");
    r.DrawUntilStill();
    state.ResumeTiming();
  }
  cpu.Report(state);
}
BENCHMARK_CAPTURE(BM_FirstCardOpen, search, "F")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstCardOpen, bookmarks, "B")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_FirstCardOpen, history, "H")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A key forward, then back; each is timed up to the frame that draws it, and what it set going
// (the pager's spring) settles over untimed frames before the next.
void KeyAndDraw(benchmark::State& state, const char* forward, const char* back, bool ctrl, int settleFrames) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  bool ahead = true;
  StepCpu cpu;
  for (auto _ : state) {
    cpu.Start();
    r.Key(ahead ? forward : back, ctrl);
    ahead = !ahead;
    r.DrawNext();
    cpu.Stop();
    state.PauseTiming();
    r.Settle(settleFrames);
    state.ResumeTiming();
  }
  cpu.Report(state);
}

// A verse step as the user waits for it: from the key to the first frame of the step shown by
// the X server (wall time: the preference write and the server's work count). The rest of
// the glide settles untimed.
void BM_VerseStepToShown(benchmark::State& state) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  r.DrawUntilStill();
  bool ahead = true;
  StepCpu cpu;
  for (auto _ : state) {
    cpu.Start();
    r.Key(ahead ? "Right" : "Left");
    ahead = !ahead;
    r.DrawNext();
    r.Shown();
    cpu.Stop();
    state.PauseTiming();
    r.DrawUntilStill();
    state.ResumeTiming();
  }
  cpu.Report(state);
}
BENCHMARK(BM_VerseStepToShown)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(60);

// The whole verse step: the key and every frame of the glide until the pager is still, each
// frame shown. cpu_ms is this process's CPU for all of it; the time is the wall time, which
// also holds the X server's work and the frames' pacing (none here: frames follow at once).
void BM_WholeVerseStep(benchmark::State& state) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  r.DrawUntilStill();
  bool ahead = true;
  double frames = 0;
  StepCpu cpu;
  for (auto _ : state) {
    cpu.Start();
    r.Key(ahead ? "Right" : "Left");
    ahead = !ahead;
    frames += r.DrawUntilStill();
    cpu.Stop();
  }
  cpu.Report(state);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  // Beside the anchor's cpu_ms, a frame of SDL alone.
  if (frames > 0) state.counters["proc_cpu_per_frame_ms"] = cpu.proc / frames;
}
BENCHMARK(BM_WholeVerseStep)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The floor under a frame: SDL alone fills a whole 720x1280 window surface and shows it.
void BM_AnchorFillAndPresent(benchmark::State& state) {
  TheReader();  // SDL's video is up
  SDL_Window* w = SDL_CreateWindow("anchor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280,
                                   std::getenv("DISPLAY") ? 0 : SDL_WINDOW_HIDDEN);
  SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
  if (!s) {
    state.SkipWithError(SDL_GetError());
    if (w) SDL_DestroyWindow(w);
    return;
  }
  uint8_t shade = 0;
  StepCpu cpu;
  for (auto _ : state) {
    cpu.Start();
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 250, 246, shade++));
    SDL_UpdateWindowSurface(w);
    bench::WaitShown(w);
    cpu.Stop();
  }
  cpu.Report(state);
  SDL_DestroyWindow(w);
}
BENCHMARK(BM_AnchorFillAndPresent)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(200);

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

// Where a finger taps the verse the pager shows: a little into its first line.
engine::Vec2 VersePoint(Reader& r) {
  std::vector<MainUIScrollItem*> rows;
  r.screen->gameObject().GetComponentsInChildren(rows, false);
  const int shown = r.screen->_index;
  for (MainUIScrollItem* row : rows) {
    if (!row->thisScrollItem || row->thisScrollItem->itemDataIndex != shown || !row->lbText) continue;
    ui::Label& label = *row->lbText;
    label.ProcessText();
    const engine::Vec2 o = label.textOrigin();
    return ui::UICamera::Main()->WorldToScreen(
        label.gameObject().TransformPoint({o.x + 12, o.y - label.finalFontSize() * 0.5f, 0}));
  }
  return {-1, -1};
}

// A tap on the verse in the pager: from the finger's release to the drawn frame that shows the
// panel open and the verse underlined (both screens redrawn). The press frame before it and the
// closing of the panel after it are not timed.
void BM_VerseTapToPanel(benchmark::State& state) {
  Reader& r = TheReader();
  TextUI* panel = TextUI::Instance();
  if (!Ready(state, r) || !panel) return;
  r.Settle(10);
  for (auto _ : state) {
    state.PauseTiming();
    const engine::Vec2 at = VersePoint(r);
    r.Pointer(PointerEvent::Type::Down, at.x, at.y);
    r.window->Frame(kDt);
    r.Pointer(PointerEvent::Type::Up, at.x, at.y);
    const long drawn = r.window->drawnFrames();
    state.ResumeTiming();
    r.window->Frame(kDt);
    state.PauseTiming();
    if (!panel->gameObject().activeSelf() || TextUI::GetUnderLineList().empty() || r.window->drawnFrames() == drawn)
      state.SkipWithError("the tap did not show the panel in the next frame");
    panel->OnClick_CloseBT();
    r.Settle(5);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VerseTapToPanel)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

// The panel's highlight toggle (add, then delete) until the next frame is drawn: the mark
// stored, both reader screens jumped and redrawn, in the pager (mode 0) or the chapter view (1);
// with draw 0 the frame runs without drawing (the reader's own work and layout).
void BM_HighlightToggle(benchmark::State& state) {
  Reader& r = TheReader();
  TextUI* panel = TextUI::Instance();
  if (!Ready(state, r) || !panel) return;
  User::SetMenuType(static_cast<int>(state.range(0)));
  r.screen->SetChapterContent();
  r.Settle(10);
  panel->OpenVerse("1|1|3");
  r.Settle(10);
  for (auto _ : state) {
    const long drawn = r.window->drawnFrames();
    panel->OnClick_HighLight();
    if (state.range(1)) r.window->Frame(kDt);
    else r.engine.Step(kDt);
    state.PauseTiming();
    if (state.range(1) && r.window->drawnFrames() == drawn) state.SkipWithError("the toggle drew no new frame");
    r.Settle(5);
    state.ResumeTiming();
  }
  panel->OnClick_CloseBT();
  User::SetMenuType(0);
  r.Settle(10);
}
BENCHMARK(BM_HighlightToggle)
    ->ArgNames({"chapter_view", "draw"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(60);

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
  // Reading on: mostly forward through the text, now and then a chapter on, a font change and
  // a look at the whole chapter.
  const Move moves[] = {{"Right", false}, {"Right", false}, {"Right", false}, {"Right", false}, {"PageDown", false},
                        {"=", true},      {"M", false},     {"Right", false}, {"-", true},      {"M", false}};
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const Move& m = moves[i % std::size(moves)];
      r.Key(m.key, m.ctrl);
      r.Settle(2);
    }
  }
  r.Settle(120);
  const long end = bench::ResidentKiB();
  state.counters["rss_start_MiB"] = static_cast<double>(r.startKiB) / 1024.0;
  state.counters["rss_end_MiB"] = static_cast<double>(end) / 1024.0;
  state.counters["growth_MiB"] = static_cast<double>(end - r.startKiB) / 1024.0;
  // What the bounded caches hold at the end.
  state.counters["glyph_pages"] = static_cast<double>(ui::text::GlyphCache::Get().pageCount());
  state.counters["open_fonts"] = static_cast<double>(ui::text::FontLibrary::Get().openFonts());
}
BENCHMARK(BM_Soak)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// Enter in the keyword field until page 1 of the results is shown by the X server: counting over
// the whole text, building the page of 30, laying out its label, drawing and showing the frame
// (wall time). Between runs the result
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
      r.Shown();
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
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_SearchEnterToPageDrawn, love, "love", true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_SearchEnterToPageDrawn, the_without_drawing, "the", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_SearchEnterToPageDrawn, love_without_drawing, "love", false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40);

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
