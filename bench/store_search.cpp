// Keyword search over the whole English text (count plus the first page of 30), next to
// `grep -c -F` over the same verses as a plain text file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "store/text_search.hpp"
#include "store/verse_reference.hpp"
#include "store_common.hpp"

extern char** environ;

namespace lectio {
namespace {

void Search(benchmark::State& state, const char* keyword) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  int count = 0;
  for (auto _ : state) {
    count = info->GetCountBySearchKeyword(keyword);
    benchmark::DoNotOptimize(info->GetStringBySearchKeyword(0, 30, keyword).size());
  }
  state.counters["matches"] = count;
}
BENCHMARK_CAPTURE(Search, Jesus, "Jesus")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, LORD, "LORD")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, the, "the")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, none, "Zebedeezz")->Unit(benchmark::kMillisecond);

// The reader's search: the query case-folded over the whole text, the count and page 1 (with its
// searched words marked) in one pass. The folded text is built at the first search, before timing.
void FoldedSearch(benchmark::State& state, const char* query) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  DBBible::SearchRequest request;
  request.query = query;
  benchmark::DoNotOptimize(info->GetSearchPage(request, 0, 30).count);
  int count = 0;
  for (auto _ : state) {
    const DBBible::SearchPage page = info->GetSearchPage(request, 0, 30);
    count = page.count;
    benchmark::DoNotOptimize(page.entries.data());
  }
  state.counters["matches"] = count;
}
BENCHMARK_CAPTURE(FoldedSearch, the, "the")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(FoldedSearch, Love, "Love")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(FoldedSearch, faith_hope, "faith hope")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(FoldedSearch, phrase, "\"the lord\"")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(FoldedSearch, fa, "fa")->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The one-time cost: folding the whole text into the corpus the searches scan.
void FoldTheWholeText(benchmark::State& state) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  std::vector<std::string_view> texts;
  for (const auto& r : info->dataList().bibleList) texts.push_back(r.text);
  const TextQuery query = ParseTextQuery("zzq", false);
  for (auto _ : state) {
    TextSearch search(texts);
    search.ForEachMatch(query, [](int) { return true; });
  }
}
BENCHMARK(FoldTheWholeText)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A typed reference resolved against the store (names already read).
void ResolveTypedReference(benchmark::State& state, const char* typed) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  benchmark::DoNotOptimize(&ReferenceNamesFor(10, *info));
  for (auto _ : state) benchmark::DoNotOptimize(ResolveReference(typed, *info, ReferenceNamesFor(10, *info)));
}
BENCHMARK_CAPTURE(ResolveTypedReference, John_3_16, "John 3:16")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ResolveTypedReference, jn3_16, "jn3.16")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ResolveTypedReference, not_a_reference, "faith hope")->Unit(benchmark::kMicrosecond);

// The verses of the English store, one a line, in a file beside the build's archives.
const std::string& VerseFile(const DBBible::Info& info) {
  static const std::string path = [&] {
    const std::string p = (std::filesystem::temp_directory_path() / "lectio-bench-english-verses.txt").string();
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const auto& r : info.dataList().bibleList) out << r.text << '\n';
    return p;
  }();
  return path;
}

// Runs a command with its output discarded; false when it could not be started.
bool RunQuietly(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return true;
}

void GrepCountF(benchmark::State& state, const char* keyword) {
  const DBBible::Info* info = storebench::EnglishStore(state);
  if (!info) return;
  const std::string& file = VerseFile(*info);
  for (auto _ : state) {
    if (!RunQuietly({"grep", "-c", "-F", keyword, file})) state.SkipWithError("grep cannot be started");
  }
}
BENCHMARK_CAPTURE(GrepCountF, Jesus, "Jesus")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(GrepCountF, the, "the")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace lectio
