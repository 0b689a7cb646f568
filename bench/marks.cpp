// The marks table at scale: a chapter drawn, a verse row, the bookmark list's first page, with no
// marks and with 100,000 (the argument); export and import of 100,000.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store_common.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

// `count` marks of every kind spread over the Bible, some ranges among them.
std::vector<Mark> MadeUp(int count) {
  std::vector<Mark> out;
  out.reserve(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    Mark m;
    m.kind = kMarkKinds[n % 4];
    m.first = {1 + n % 66, 1 + (n / 66) % 40, 1 + (n / (66 * 40)) % 40};
    m.last = n % 10 == 0 ? VersePlace{m.first.book, m.first.chapter, m.first.verse + 3} : m.first;
    m.created = m.changed = 1000 + n;
    if (m.kind == MarkKind::Note) m.note = "A note of a few words.";
    out.push_back(m);
  }
  return out;
}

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
