// CPU time of whole frames on a reader-like screen, headless on the software renderer at
// 720x1280: at rest (goal: <= 1 ms, in both palettes), the frame that switches the palette
// (goal: one frame, <= 16.7 ms) and while the Psalm-119-size chapter is dragged (goal: 60
// frames a second, <= 16.7 ms a frame).
#include <benchmark/benchmark.h>

#include "platform/ui/sdl/window.hpp"
#include "platform/ui/theme.hpp"
#include "ui_bench_scene.hpp"

namespace lectio::ui::bench {
namespace {

sdl::WindowOptions Headless() {
  sdl::WindowOptions o;
  o.headless = true;
  o.width = 720;
  o.height = 1280;
  return o;
}

void BM_FrameAtRest(benchmark::State& state) {
  engine::Engine e;
  ReaderScreen screen(e, true);
  sdl::Window window(e, Headless());
  if (!window.ok()) return state.SkipWithError(window.error().c_str());
  for (int i = 0; i < 3; ++i) window.Frame(1.0 / 60);
  const long drawn = window.drawnFrames();
  for (auto _ : state) window.Frame(1.0 / 60);
  state.counters["redrawn"] = static_cast<double>(window.drawnFrames() - drawn);
}
BENCHMARK(BM_FrameAtRest)->Unit(benchmark::kMillisecond);

void BM_FrameAtRestDark(benchmark::State& state) {
  SetActivePalette(PaletteKind::Dark);
  BM_FrameAtRest(state);
  SetActivePalette(PaletteKind::Light);
}
BENCHMARK(BM_FrameAtRestDark)->Unit(benchmark::kMillisecond);

// Each iteration switches the palette and draws the frame that shows it.
void BM_PaletteSwitchFrame(benchmark::State& state) {
  engine::Engine e;
  ReaderScreen screen(e, false);
  sdl::Window window(e, Headless());
  if (!window.ok()) return state.SkipWithError(window.error().c_str());
  for (int i = 0; i < 3; ++i) window.Frame(1.0 / 60);
  const long drawn = window.drawnFrames();
  bool dark = false;
  for (auto _ : state) {
    dark = !dark;
    SetActivePalette(dark ? PaletteKind::Dark : PaletteKind::Light);
    e.MarkSceneChanged();
    window.Frame(1.0 / 60);
  }
  SetActivePalette(PaletteKind::Light);
  state.counters["drawn per switch"] =
      static_cast<double>(window.drawnFrames() - drawn) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PaletteSwitchFrame)->Unit(benchmark::kMillisecond);

void DragChapter(benchmark::State& state, bool korean) {
  engine::Engine e;
  ReaderScreen screen(e, korean);
  sdl::Window window(e, Headless());
  if (!window.ok()) return state.SkipWithError(window.error().c_str());
  window.Frame(1.0 / 60);
  const float range = screen.chapter->printedSize().y - 1040;
  float y = 0, step = 9;
  for (auto _ : state) {
    if (y + step > range || y + step < 0) step = -step;
    y += step;
    screen.Scroll(step);
    window.Frame(1.0 / 60);
  }
  state.counters["software"] = window.renderer().software() ? 1 : 0;
}
void BM_DragPsalm119SizeKorean(benchmark::State& s) { DragChapter(s, true); }
void BM_DragPsalm119SizeEnglish(benchmark::State& s) { DragChapter(s, false); }
BENCHMARK(BM_DragPsalm119SizeKorean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragPsalm119SizeEnglish)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio::ui::bench
