// Keyword search over the whole English text (count plus the first page of 30), next to
// `grep -c -F` over the same verses as a plain text file and, where installed, diatheke's search
// of the same module.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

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

// A reference point only: diatheke's search of the module the English texts were imported from.
void Diatheke(benchmark::State& state, const char* keyword) {
  if (access("/usr/bin/diatheke", X_OK) != 0) {
    state.SkipWithError("diatheke is not installed");
    return;
  }
  for (auto _ : state) {
    if (!RunQuietly({"diatheke", "-b", "engKJV2006eb", "-s", "phrase", "-k", keyword}))
      state.SkipWithError("diatheke cannot be started");
  }
}
BENCHMARK_CAPTURE(Diatheke, Jesus, "Jesus")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace lectio
