// Loading the three English data sets from their archives and building the store.
#include <benchmark/benchmark.h>

#include "store/language_sets.hpp"
#include "store/store_files.hpp"
#include "store_common.hpp"

namespace lectio {
namespace {

void BM_LoadEnglishStore(benchmark::State& state) {
  if (!std::filesystem::exists(storebench::ArchiveDir() / "data_bible_english.lar")) {
    state.SkipWithError("the English archives are not built");
    return;
  }
  for (auto _ : state) {
    DBBible::Info info;
    std::string error;
    if (!LoadStore(storebench::ArchiveDir(), 10, info, &error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(info.GetCount_ByBible());
  }
}
BENCHMARK(BM_LoadEnglishStore)->Unit(benchmark::kMillisecond);

// The set-up alone (copy and index) from data sets already decoded.
void BM_SetupEnglishStore(benchmark::State& state) {
  std::string error;
  auto menus = ReadDataSet(storebench::ArchiveDir(), "Data_Bible_Menus_English", &error);
  auto bible = ReadDataSet(storebench::ArchiveDir(), "Data_Bible_English", &error);
  auto names = ReadDataSet(storebench::ArchiveDir(), "Data_Bible_BookName_English", &error);
  if (!menus || !bible || !names) {
    state.SkipWithError("the English archives are not built");
    return;
  }
  for (auto _ : state) {
    DBBible::Info info;
    SetupLanguage(info, "English", menus, bible, names);
    benchmark::DoNotOptimize(info.GetCount_ByBible());
  }
}
BENCHMARK(BM_SetupEnglishStore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio
