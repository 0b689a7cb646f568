// Two texts side by side on the real texts (English with Korean beside it; LECTIO_BENCH_FIRST
// and LECTIO_BENCH_SECOND choose others), in a real window on the software renderer at 720x1280
// when there is a display (run under Xvfb), offscreen otherwise: resident memory after start-up
// with one text and with two (each in a child process of its own), the CPU of a verse step in the
// pager and of a chapter change in the chapter view until the frame that shows it is drawn, and
// the frames drawn while nothing happens.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/prefs/preference_store.hpp"
#include "reader_rig.hpp"
#include "screens/main/main_ui.hpp"
#include "store/db_bible_manager.hpp"
#include "store/reader_settings.hpp"

namespace {

using namespace lectio;

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v ? std::atoi(v) : fallback;
}

struct Reader : bench::ReaderRig {
  MainUI* screen = nullptr;
  bool two = false;

  // `second` < 0: one text.
  explicit Reader(int second) {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
    prefs::PlayerPrefs::SetInt("Lang", EnvInt("LECTIO_BENCH_FIRST", language::English));
    prefs::PlayerPrefs::SetInt("SecondLang", second);
    if (DBBibleManager* manager = Boot(bench::PhoneWindow(std::getenv("DISPLAY") != nullptr))) {
      two = manager->hasSecond();
    }
    screen = Screen();
    Settle(120);
  }
};

int Second() { return EnvInt("LECTIO_BENCH_SECOND", language::Korean); }

// Boots a reader in a child process and hands back its resident memory after start-up; -1 when
// it did not load.
long ChildResidentKiB(int second) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    long kib = -1;
    {
      Reader r(second);
      if (r.screen && (second < 0 || r.two)) kib = bench::ResidentKiB();
    }
    (void)!write(fds[1], &kib, sizeof kib);
    _exit(0);
  }
  close(fds[1]);
  long kib = -1;
  if (pid < 0 || read(fds[0], &kib, sizeof kib) != sizeof kib) kib = -1;
  close(fds[0]);
  if (pid > 0) waitpid(pid, nullptr, 0);
  return kib;
}

// Runs first, before this process starts a reader of its own (the children fork from a process
// without SDL or worker threads).
void BM_ResidentMemory(benchmark::State& state) {
  long one = 0, two = 0;
  for (auto _ : state) {
    one = ChildResidentKiB(-1);
    two = ChildResidentKiB(Second());
  }
  if (one < 0 || two < 0) {
    state.SkipWithError("texts not imported");
    return;
  }
  state.counters["one_text_MiB"] = static_cast<double>(one) / 1024.0;
  state.counters["two_texts_MiB"] = static_cast<double>(two) / 1024.0;
  state.counters["extra_MiB"] = static_cast<double>(two - one) / 1024.0;
}
BENCHMARK(BM_ResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

Reader& TheReader() {
  static Reader reader(Second());
  return reader;
}

bool Ready(benchmark::State& state, Reader& r) { return bench::Ready(state, r.screen && r.two); }

// A key forward, then back, each timed to the frame that draws it; what it set going settles
// over untimed frames before the next.
void KeyAndDraw(benchmark::State& state, int menuType, const char* forward, const char* back) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  if (ReaderSettings::MenuType() != menuType) {
    r.Key("M");
    r.Settle(60);
  }
  bool ahead = true;
  for (auto _ : state) {
    r.Key(ahead ? forward : back);
    ahead = !ahead;
    r.DrawNext();
    state.PauseTiming();
    r.Settle(40);
    state.ResumeTiming();
  }
}

void BM_TwoTextsVerseStep(benchmark::State& state) { KeyAndDraw(state, 0, "Right", "Left"); }
BENCHMARK(BM_TwoTextsVerseStep)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

// Genesis 1 and 2 in both texts, two columns laid out for each.
void BM_TwoTextsChapterChange(benchmark::State& state) { KeyAndDraw(state, 1, "PageDown", "PageUp"); }
BENCHMARK(BM_TwoTextsChapterChange)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(60);

// A long chapter: Psalm 119 (176 verses) and back to Psalm 118.
void BM_TwoTextsLongChapterChange(benchmark::State& state) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  const auto& info = DBBibleManager::Instance()->info;
  r.screen->JumpToIndex(info.GetIndex_ForJumpToIndex(19, 118, 1));
  r.Settle(40);
  KeyAndDraw(state, 1, "PageDown", "PageUp");
}
BENCHMARK(BM_TwoTextsLongChapterChange)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->Iterations(30);

// Frames drawn while nothing happens, in the pager and in the chapter view.
void BM_TwoTextsAtRest(benchmark::State& state) {
  Reader& r = TheReader();
  if (!Ready(state, r)) return;
  if (ReaderSettings::MenuType() != state.range(0)) r.Key("M");
  r.Settle(120);
  const long drawn = r.window->drawnFrames();
  for (auto _ : state) r.Settle(120);
  state.counters["frames_drawn"] = static_cast<double>(r.window->drawnFrames() - drawn);
}
BENCHMARK(BM_TwoTextsAtRest)
    ->ArgName("chapter_view")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

}  // namespace
