// Loading the three English data sets from their archives and building the store.
#include <benchmark/benchmark.h>

#include "platform/archives/archive.hpp"
#include "store/language_sets.hpp"
#include "store/records.hpp"
#include "store/store_files.hpp"
#include "store_common.hpp"

namespace lectio {
namespace {

// Times the whole way from archive files to a usable store. Each iteration fills a new Info,
// whereas storebench::EnglishStore loads once per process and hands out the same store after that,
// so it could not serve here.
void BM_LoadEnglishStore(benchmark::State& state) {
  if (!std::filesystem::exists(storebench::ArchiveDir() / "data_bible_english.lar")) {
    state.SkipWithError("the English archives are not built");
    return;
  }
  for (auto _ : state) {
    DBBible::Info info;
    std::string error;
    // SkipWithError does not leave the function: the rest of this iteration still runs, and the
    // loop ends after it.
    if (!LoadStore(storebench::ArchiveDir(), 10, info, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(info.GetCount_ByBible());
  }
}
BENCHMARK(BM_LoadEnglishStore)->Unit(benchmark::kMillisecond);

// The set-up alone (copy and index) from data sets already decoded.
void BM_SetupEnglishStore(benchmark::State& state) {
  std::string error;
  // Reading and decoding happen once, before the timed loop, so the gap to BM_LoadEnglishStore is
  // roughly their cost.
  auto menus = ReadDataSet(storebench::ArchiveDir(), "Data_Bible_Menus_English", &error);
  auto bible = ReadDataSet(storebench::ArchiveDir(), "Data_Bible_English", &error);
  auto names = ReadDataSet(storebench::ArchiveDir(), "Data_Bible_BookName_English", &error);
  if (!menus || !bible || !names) {
    state.SkipWithError("the English archives are not built");
    return;
  }
  for (auto _ : state) {
    DBBible::Info info;
    // The same three data sets serve each iteration, so the set-up must leave them intact; only
    // info starts empty.
    SetupLanguage(info, "English", menus, bible, names);
    benchmark::DoNotOptimize(info.GetCount_ByBible());
  }
}
BENCHMARK(BM_SetupEnglishStore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

// The steps of a load, for finding where its time goes.
void BM_Step_OpenVerseArchive(benchmark::State& state) {
  for (auto _ : state) {
    std::string error;
    auto a = archives::Archive::FromFile(storebench::ArchiveDir() / "data_bible_english.lar", &error);
    if (!a) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(a.get());
  }
}
BENCHMARK(BM_Step_OpenVerseArchive)->Unit(benchmark::kMillisecond);

// The archive is opened before timing, so the loop covers only the step from the stored bytes to a
// RecordTable, plus freeing that table at the end of each iteration.
void BM_Step_DecodeVerseTable(benchmark::State& state) {
  std::string error;
  auto a = archives::Archive::FromFile(storebench::ArchiveDir() / "data_bible_english.lar", &error);
  if (!a) {
    state.SkipWithError(error.c_str());
    return;
  }
  const auto* bytes = a->Find("Data_Bible_English");
  for (auto _ : state) {
    auto t = archives::RecordTable::Decode(*bytes, &error);
    benchmark::DoNotOptimize(t->RowCount());
  }
}
BENCHMARK(BM_Step_DecodeVerseTable)->Unit(benchmark::kMillisecond);

// Picks up where BM_Step_DecodeVerseTable stops: the table is loaded once, and the loop times
// turning it into a Data_Bible_English.
void BM_Step_DecodeVerseDataSet(benchmark::State& state) {
  std::string error;
  auto a = archives::Archive::FromFile(storebench::ArchiveDir() / "data_bible_english.lar", &error);
  if (!a) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto table = a->LoadTable("Data_Bible_English", &error);
  // The decoded set is a temporary that lives until the end of this statement, so the pointer is
  // valid inside DoNotOptimize and the release is timed too.
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDataSet<Data_Bible_English>(table, &error).get());
}
BENCHMARK(BM_Step_DecodeVerseDataSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio
