// The marks table at scale: a chapter drawn, a verse row, the bookmark list's first page, with no
// marks and with 100,000 (the argument); export and import of 100,000.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "made_up_marks.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store_common.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

std::vector<Mark> MadeUp(int count) { return bench::MadeUpMarks(count); }

int held = -1;  // the marks the process-wide store holds, when known

// A fresh store in memory holding `count` marks.
void UseMarks(int count) {
  if (held == count) return;
  held = count;
  PlayerPrefs::Use(PreferenceStore::InMemory());
  MarkStore::Get().AddAll(MadeUp(count));
}

void BM_MarksChapter(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  UseMarks(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(info->GetChpaterContent(19, 119).size());
}
BENCHMARK(BM_MarksChapter)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MarksVerseRow(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  UseMarks(static_cast<int>(state.range(0)));
  int row = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(info->GetText(row).size());
    row = (row + 1) % info->GetCount_ByBible();
  }
}
BENCHMARK(BM_MarksVerseRow)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MarksBookmarkPage(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  UseMarks(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(info->GetStringByBookMarks(0, 30).size());
}
BENCHMARK(BM_MarksBookmarkPage)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The marks list's first page: every kind by place, and highlights of one colour newest first
// (after a change, so the list's orders are built again in the first).
void BM_MarksListFirstPage(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  UseMarks(static_cast<int>(state.range(0)));
  size_t total = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(info->GetStringByMarks({std::nullopt, "", MarkOrder::Place}, 0, 30, &total).size());
    benchmark::DoNotOptimize(
        info->GetStringByMarks({MarkKind::Highlight, "blue", MarkOrder::Newest}, 0, 30, &total).size());
  }
}
BENCHMARK(BM_MarksListFirstPage)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same after each mark added: the orders are sorted again for the page.
void BM_MarksListFirstPageAfterAChange(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  UseMarks(static_cast<int>(state.range(0)));
  size_t total = 0;
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Mark m;
    m.kind = MarkKind::Underline;
    m.first = m.last = {40 + n % 20, 1 + n % 20, 1 + n % 30};
    MarkStore::Get().Add(m);
    ++n;
    state.ResumeTiming();
    benchmark::DoNotOptimize(info->GetStringByMarks({std::nullopt, "", MarkOrder::Place}, 0, 30, &total).size());
  }
  held = -1;
}
BENCHMARK(BM_MarksListFirstPageAfterAChange)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_MarksExport100k(benchmark::State& state) {
  UseMarks(100000);
  for (auto _ : state) benchmark::DoNotOptimize(WriteMarksLectio(MarkStore::Get().List()).size());
}
BENCHMARK(BM_MarksExport100k)->Unit(benchmark::kMillisecond);

void BM_MarksImport100k(benchmark::State& state) {
  UseMarks(100000);
  const std::string file = WriteMarksLectio(MarkStore::Get().List());
  for (auto _ : state) {
    PlayerPrefs::Use(PreferenceStore::InMemory());
    benchmark::DoNotOptimize(ImportMarks(MarkStore::Get(), ReadMarksLectio(file, {})).added);
  }
  held = -1;
}
BENCHMARK(BM_MarksImport100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// An import of 100,000 marks into a real preference file, saved; db_MiB is the file's size after.
void BM_MarksImport100kToFile(benchmark::State& state) {
  char folder[] = "/tmp/lectio-bench-marks-XXXXXX";
  if (!mkdtemp(folder)) return state.SkipWithError("no scratch folder");
  const std::filesystem::path file = std::filesystem::path(folder) / "prefs.sqlite";
  const std::string text = WriteMarksLectio(MadeUp(100000));
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(file);
    auto store = PreferenceStore::Open(file);
    state.ResumeTiming();
    MarkStore marks(store.get());
    benchmark::DoNotOptimize(ImportMarks(marks, ReadMarksLectio(text, {})).added);
    store->Save();
  }
  state.counters["db_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MarksImport100kToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A reader's start with 100,000 marks stored: the table read and its cover built.
void BM_MarksLoad100k(benchmark::State& state) {
  char folder[] = "/tmp/lectio-bench-marks-XXXXXX";
  if (!mkdtemp(folder)) return state.SkipWithError("no scratch folder");
  const std::filesystem::path file = std::filesystem::path(folder) / "prefs.sqlite";
  {
    auto store = PreferenceStore::Open(file);
    MarkStore marks(store.get());
    marks.AddAll(MadeUp(100000));
    store->Save();
  }
  auto store = PreferenceStore::Open(file);
  for (auto _ : state) {
    MarkStore marks(store.get());
    benchmark::DoNotOptimize(marks.Cover());
  }
  store.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MarksLoad100k)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio
