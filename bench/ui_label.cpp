// Laying out a chapter label the size of Psalm 119, with verse links and marks (goal: <= 5 ms).
#include <benchmark/benchmark.h>

#include "ui_bench_scene.hpp"

namespace lectio::ui::bench {
namespace {

void LayoutChapter(benchmark::State& state, bool korean) {
  engine::Engine e;
  ReaderScreen screen(e, korean);
  const std::string a = MadeUpChapter(korean, 119), b = MadeUpChapter(korean, 120);
  screen.chapter->SetText(b);
  screen.chapter->ProcessText();  // fonts opened, glyph metrics cached
  bool flip = false;
  for (auto _ : state) {
    screen.chapter->SetText((flip = !flip) ? a : b);
    screen.chapter->ProcessText();
    benchmark::DoNotOptimize(screen.chapter->height());
  }
  state.counters["chars"] = static_cast<double>(screen.chapter->parsed().text.size());
  state.counters["lines"] = static_cast<double>(screen.chapter->layout().lines.size());
}

void BM_LayoutPsalm119SizeKorean(benchmark::State& s) { LayoutChapter(s, true); }
void BM_LayoutPsalm119SizeEnglish(benchmark::State& s) { LayoutChapter(s, false); }
BENCHMARK(BM_LayoutPsalm119SizeKorean)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutPsalm119SizeEnglish)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio::ui::bench
