// The reader with 100,000 marks beside the reader with none, in one run: each row's argument is
// the marks stored. The reader runs as bench_reader runs it (a real window on the software
// renderer at 720x1280 when there is a display, offscreen otherwise; its preferences in a real
// file, read at start as the reader reads them, the marks table on a thread of its own): start to
// the first verse drawn, a verse step, a chapter drawn in the chapter view and the marks list's
// first page (Ctrl+B, and every kind by place), each from the key to the frame that draws it.
//   xvfb-run -a -s "-screen 0 1600x1500x24" build/release/bench/bench_marks_reader
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include "made_up_marks.hpp"
#include "platform/prefs/preference_store.hpp"
#include "reader_rig.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "store/mark_store.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;

struct MarkedReader : bench::ReaderRig {
  MainUI* screen = nullptr;
  double startupMs = 0;
  uintmax_t dbBytes = 0;
  fs::path folder;

  explicit MarkedReader(int marks) {
    folder = fs::temp_directory_path() /
             ("lectio-bench-marks-reader-" + std::to_string(getpid()) + "-" + std::to_string(marks));
    const fs::path file = folder / "prefs.sqlite";
    dbBytes = bench::WriteMarksPrefs(file, marks);
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::Open(file));
    const auto start = std::chrono::steady_clock::now();
    // As the reader starts: the marks table read beside the texts and the window.
    std::thread preload(PreloadMarks);
    ui::sdl::WindowOptions options = bench::PhoneWindow(std::getenv("DISPLAY") != nullptr);
    Boot(options);
    window->Frame(bench::kDt);
    startupMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    preload.join();
    screen = Screen();
    Settle(120);
  }
  ~MarkedReader() {
    window.reset();
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  BookMarkUI* List() { return engine.FindObjectOfType<BookMarkUI>(false); }
};

// One reader at a time, made again when a row asks for another count of marks.
MarkedReader* ReaderWith(benchmark::State& state, int marks) {
  static std::unique_ptr<MarkedReader> reader;
  static int count = -1;
  if (!reader || count != marks) {
    reader.reset();
    reader = std::make_unique<MarkedReader>(marks);
    count = marks;
  }
  if (!bench::Ready(state, reader->screen != nullptr)) return nullptr;
  return reader.get();
}

void BM_MarkedStartToFirstVerse(benchmark::State& state) {
  MarkedReader* r = ReaderWith(state, static_cast<int>(state.range(0)));
  if (!r) return;
  for (auto _ : state) benchmark::DoNotOptimize(r->startupMs);
  state.counters["startup_ms"] = r->startupMs;
  state.counters["db_MiB"] = static_cast<double>(r->dbBytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_MarkedStartToFirstVerse)->Arg(0)->Arg(100000)->Iterations(1);

// A key forward then back, each to the frame that draws it; the rest settles untimed.
void KeysToFrame(benchmark::State& state, MarkedReader* r, const char* forward, const char* back, int settle) {
  bool ahead = true;
  for (auto _ : state) {
    r->Key(ahead ? forward : back);
    ahead = !ahead;
    r->DrawNext();
    state.PauseTiming();
    r->Settle(settle);
    state.ResumeTiming();
  }
}

void BM_MarkedVerseStep(benchmark::State& state) {
  MarkedReader* r = ReaderWith(state, static_cast<int>(state.range(0)));
  if (!r) return;
  KeysToFrame(state, r, "Right", "Left", 40);
}
BENCHMARK(BM_MarkedVerseStep)
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(60);

void BM_MarkedChapterDrawn(benchmark::State& state) {
  MarkedReader* r = ReaderWith(state, static_cast<int>(state.range(0)));
  if (!r) return;
  r->Key("M");  // the chapter view
  r->Settle(60);
  KeysToFrame(state, r, "PageDown", "PageUp", 20);
  r->Key("M");
  r->Settle(60);
}
BENCHMARK(BM_MarkedChapterDrawn)
    ->Arg(0)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(40);

// Ctrl+B to the list's first page drawn, then every kind by place drawn; closed untimed.
void BM_MarkedListFirstPage(benchmark::State& state) {
  MarkedReader* r = ReaderWith(state, static_cast<int>(state.range(0)));
  if (!r) return;
  for (auto _ : state) {
    r->Key("B", true);
    r->DrawNext();
    BookMarkUI* list = r->List();
    if (!list) return state.SkipWithError("no marks list");
    list->SetQuery({std::nullopt, "", MarkOrder::Place});
    r->DrawNext();
    state.PauseTiming();
    list->OnClick_Close();
    r->Settle(20);
    state.ResumeTiming();
  }
}
// 30 marks fill the first page as 100,000 do: the page's own drawing, without the store's scale.
BENCHMARK(BM_MarkedListFirstPage)
    ->Arg(0)
    ->Arg(30)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(30);

}  // namespace
}  // namespace lectio
