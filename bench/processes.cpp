// Whole processes, timed from the spawn to the answer, as a user or a script waits for them:
// the tools against /bin/true and grep over the same text exported, and the reader's start in
// a real window against a minimal SDL window's first frame (both reported by the probes once
// the X server has shown their frame). Each row runs the process many times; the time shown
// is the median, with the fastest and slowest run beside it. The benchmark holds a connection
// to the X server of its own while the windows come and go, as a desktop's clients do, so no
// start waits for a bare Xvfb to reset (HoldDisplay).
//
//   xvfb-run -a -s "-screen 0 1600x1500x24" build/release/bench/bench_processes
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frame_shown.hpp"
#include "made_up_marks.hpp"
#include "probes/probe_clock.hpp"
#include "store_common.hpp"

extern char** environ;

namespace lectio {
namespace {

namespace fs = std::filesystem;

const fs::path& WorkDir() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("lectio-bench-processes-" + std::to_string(getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

// The preference file the processes are started with (a row may give its own).
fs::path& PrefsFile() {
  static fs::path file = WorkDir() / "prefs.sqlite";
  return file;
}

struct Run {
  double ms = 0;       // spawn to exit
  std::string output;  // what it printed
  bool ok = false;     // exit status 0
  int status = -1;     // the exit status, -1 when it did not exit
};

// Starts argv with LECTIO_PROBE_T0_NS set to the spawn moment and a preference file of its
// own, waits for it and keeps what it printed.
Run Spawn(const std::vector<std::string>& argv) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).substr(0, 19) != "LECTIO_PROBE_T0_NS=" &&
        std::string_view(*e).substr(0, 13) != "LECTIO_PREFS=")
      env.emplace_back(*e);
  env.push_back("LECTIO_PREFS=" + PrefsFile().string());
  const long long t0 = probe::NowNs();
  env.push_back("LECTIO_PROBE_T0_NS=" + std::to_string(t0));
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return run;
  }
  char buf[65536];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) run.output.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.ms = static_cast<double>(probe::NowNs() - t0) / 1e6;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.ok = run.status == 0;
  return run;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A process a figure is set beside: run in the same benchmark, one run of it before each run
// of the measured one, so both meet the same machine (a shared one's load moves by the minute).
struct Anchor {
  std::vector<std::string> argv;
  std::function<bool(const Run&, double*)> measure;  // default: spawn to exit
  bool anyExit = false;                              // a run that exits with any status counts
};

// One run's time, by `measure` (default: spawn to exit); false when it failed.
bool Timed(const std::vector<std::string>& argv, const std::function<bool(const Run&, double*)>& measure, double* t,
           bool anyExit = false) {
  const Run r = Spawn(argv);
  *t = r.ms;
  return (anyExit ? r.status >= 0 : r.ok) && (!measure || measure(r, t));
}

// Runs argv `runs` times after one untimed run (page cache, a decoded store written on first
// use); `measure` picks each run's time (default: spawn to exit) and may add counters. With an
// anchor, `anchor_ms` is its median and `ratio` the median over it.
void Repeat(benchmark::State& state, const std::vector<std::string>& argv, int runs,
            const std::function<bool(const Run&, double*)>& measure = {}, const Anchor* anchor = nullptr) {
  for (auto _ : state) {
    double warm = 0;
    if (!Spawn(argv).ok || (anchor && !Timed(anchor->argv, {}, &warm, anchor->anyExit))) {
      state.SkipWithError((argv[0] + " did not run").c_str());
      return;
    }
    std::vector<double> times, anchors;
    for (int i = 0; i < runs; ++i) {
      double t = 0, a = 0;
      if ((anchor && !Timed(anchor->argv, anchor->measure, &a, anchor->anyExit)) || !Timed(argv, measure, &t)) {
        state.SkipWithError((argv[0] + " failed").c_str());
        return;
      }
      times.push_back(t);
      if (anchor) anchors.push_back(a);
    }
    const double median = Median(times);
    state.SetIterationTime(median / 1000.0);
    state.counters["min_ms"] = *std::min_element(times.begin(), times.end());
    state.counters["max_ms"] = *std::max_element(times.begin(), times.end());
    if (anchor) {
      state.counters["anchor_ms"] = Median(anchors);
      state.counters["ratio"] = median / Median(anchors);
    }
  }
}

std::string Bin(const char* relative) { return (fs::path(LECTIO_TEST_BINARY_DIR) / relative).string(); }

// The verses of the English store, one a line, as the store holds them.
const std::string& ExportedText(benchmark::State& state) {
  static const std::string path = [&]() -> std::string {
    const DBBible::Info* info = storebench::EnglishStore(state);
    if (!info) return {};
    const std::string p = (WorkDir() / "english-verses.txt").string();
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    for (const auto& r : info->dataList().bibleList) out << r.text << '\n';
    return p;
  }();
  return path;
}

void BM_True(benchmark::State& state) { Repeat(state, {"/bin/true"}, 50); }
BENCHMARK(BM_True)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Beside /bin/true: a process that does nothing.
void BM_CliVerse(benchmark::State& state) {
  const Anchor none{{"/bin/true"}, {}};
  Repeat(state, {Bin("tools/lectio-cli/lectio-cli"), "--lang", "10", "verse", "43", "3", "16"}, 50, {}, &none);
}
BENCHMARK(BM_CliVerse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Beside grep counting the lines that hold the same text in the store's verses exported one a
// line. Word starts and folding (the default) beside any part of a word (the substring search
// it grew from) and whole words; a word no verse holds, a phrase and the commonest word.
void BM_CliSearch(benchmark::State& state, const char* keyword, const char* option) {
  const std::string& file = ExportedText(state);
  if (file.empty()) return;
  std::string plain = keyword;
  std::erase(plain, '"');
  // grep exits 1 when no line holds the text. Its output goes to a pipe, as the tool's does: to
  // /dev/null it would stop at the first line found.
  const Anchor grep{{"grep", "-c", "-F", plain, file}, {}, true};
  std::vector<std::string> argv{Bin("tools/lectio-cli/lectio-cli"), "--lang", "10", "search", keyword};
  if (*option) argv.push_back(option);
  Repeat(state, argv, 30, {}, &grep);
}
BENCHMARK_CAPTURE(BM_CliSearch, love, "love", "")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_CliSearch, love_any_part, "love", "--any-part")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CliSearch, love_whole_words, "love", "--whole-words")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CliSearch, not_there, "xylophonic", "")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CliSearch, phrase, "\"love one another\"", "")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_CliSearch, the, "the", "")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Window probes: the time is the probe's own report (spawn to its frame shown); rss_MiB is the
// median resident memory at that moment. The reader's start is set beside a minimal SDL
// window's first frame, run in turn with it.
bool ProbeTime(const Run& r, double* t, std::vector<double>* rss, std::vector<double>* first) {
  std::istringstream in(r.output);
  std::vector<double> fields;
  for (double v; in >> v;) fields.push_back(v);
  if (fields.size() < 2) return false;
  *t = fields[0];
  if (rss) rss->push_back(fields.back() / 1024.0);
  if (first && fields.size() >= 3) first->push_back(fields[1]);
  return true;
}

void WindowProbe(benchmark::State& state, const std::vector<std::string>& argv, int runs, bool anchored) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no DISPLAY (run under xvfb-run)");
    return;
  }
  if (!bench::HoldDisplay()) {
    state.SkipWithError("the X server at $DISPLAY does not answer");
    return;
  }
  std::vector<double> rss, first;
  const Anchor sdl{{Bin("bench/probe_sdl_first_frame")},
                   [](const Run& r, double* t) { return ProbeTime(r, t, nullptr, nullptr); }};
  Repeat(
      state, argv, runs, [&](const Run& r, double* t) { return ProbeTime(r, t, &rss, &first); },
      anchored ? &sdl : nullptr);
  state.counters["rss_MiB"] = Median(rss);
  if (!first.empty()) state.counters["first_frame_ms"] = Median(first);
}

void BM_SdlFirstFrame(benchmark::State& state) { WindowProbe(state, {Bin("bench/probe_sdl_first_frame")}, 15, false); }
BENCHMARK(BM_SdlFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_ReaderStartToVerseShown(benchmark::State& state) {
  WindowProbe(state, {Bin("bench/probe_reader_start"), "10"}, 15, true);
}
BENCHMARK(BM_ReaderStartToVerseShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// With German beside English.
void BM_ReaderStartTwoTexts(benchmark::State& state) {
  WindowProbe(state, {Bin("bench/probe_reader_start"), "10", "15"}, 15, true);
}
BENCHMARK(BM_ReaderStartTwoTexts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The same start with no marks and with 100,000 stored (the argument), in files of their own;
// db_MiB is the preference file's size.
void BM_ReaderStartWithMarks(benchmark::State& state) {
  const int marks = static_cast<int>(state.range(0));
  const fs::path file = WorkDir() / ("marks-" + std::to_string(marks)) / "prefs.sqlite";
  const uintmax_t bytes = bench::WriteMarksPrefs(file, marks);
  const fs::path before = PrefsFile();
  PrefsFile() = file;
  WindowProbe(state, {Bin("bench/probe_reader_start"), "10"}, 15, true);
  PrefsFile() = before;
  std::error_code ec;
  fs::remove_all(file.parent_path(), ec);
  state.counters["db_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ReaderStartWithMarks)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace lectio
