// Marks across machines: 10,000 changes of another machine merged, in memory alone and as a
// whole sync run that reads them from its log and applies them to a marks table.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync.hpp"
#include "store/mark_sync_run.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;
// Divisible by four, so the kinds dealt out by n % 4 come out even, 2,500 marks of each; the
// known-marks check below counts on that.
constexpr int kChanges = 10000;
constexpr const char* kRemote = "0f0f0f0f0f0f0f0f";

// `from` moves the sequence numbers and clocks on but leaves ids, places and times alone, so a
// second batch with a higher `from` is a later edit of the same marks.
std::vector<MarkChange> Remote(uint64_t from = 0, const char* note = "A note of a few words.") {
  std::vector<MarkChange> out;
  for (int n = 0; n < kChanges; ++n) {
    MarkChange c;
    c.device = kRemote;
    // Numbers start at 1: the default batch takes 1 to 10000, and one with `from` 10000 carries on
    // at 10001.
    c.seq = from + static_cast<uint64_t>(n) + 1;
    // Milliseconds sit above the counter bits; adding from + n makes each change later than the
    // one before it, and a second batch later than the whole first.
    c.hlc = (uint64_t{1700000000000} << HybridClock::kCounterBits) + from + static_cast<uint64_t>(n);
    c.mark.id = "remote-" + std::to_string(n);
    c.mark.kind = kMarkKinds[n % 4];
    // Books turn fastest, then chapters, then verses: n = 9999 gives book 34, chapter 32, verse 4.
    // The places repeat only after 66 * 40 * 40 = 105,600 marks, so all differ here.
    c.mark.first = c.mark.last = {1 + n % 66, 1 + (n / 66) % 40, 1 + (n / (66 * 40)) % 40};
    c.mark.text = "KJV";
    if (c.mark.kind == MarkKind::Highlight) c.mark.colour = "yellow";
    if (c.mark.kind == MarkKind::Note) c.mark.note = note;
    c.mark.created = c.mark.changed = 1700000000000 + n;
    out.push_back(std::move(c));
  }
  return out;
}

void BM_MergeRemoteChanges(benchmark::State& state) {
  const std::vector<MarkChange> changes = Remote();
  for (auto _ : state) {
    // Empty for each pass, so every change meets an id not yet merged.
    MergedMarks merged;
    for (const MarkChange& c : changes) merged.Apply(c);
    benchmark::DoNotOptimize(merged.winners().size());
  }
  state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_MergeRemoteChanges)->Unit(benchmark::kMillisecond);

// Read from the other machine's log, merged and applied to a fresh table.
void BM_SyncRunTakingRemoteChanges(benchmark::State& state) {
  // mkdtemp writes the folder's name over the Xs, so this must be a writable array.
  char pattern[] = "/tmp/lectio-bench-sync-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const fs::path folder = pattern;
  std::string error;
  if (!DeviceLog(folder / kSyncSubfolder / kRemote).Append(Remote(), &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto prefs = prefs::PreferenceStore::InMemory();
    auto marks = std::make_unique<MarkStore>(prefs.get());
    MarkSync sync(*marks, folder, "1e1e1e1e1e1e1e1e");
    state.ResumeTiming();
    const SyncOutcome out = sync.Run();
    // A run that took too little would look fast, so it fails instead.
    if (out.added != static_cast<size_t>(kChanges)) state.SkipWithError("not every change was taken");
    state.PauseTiming();
    // The mark store was built on the preference store's pointer, so it goes first; both go
    // untimed.
    marks.reset();
    prefs.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_SyncRunTakingRemoteChanges)->Unit(benchmark::kMillisecond);

// The same marks, known here from an earlier run, each changed on the other machine since.
void BM_SyncRunTakingRemoteChangesOfKnownMarks(benchmark::State& state) {
  char pattern[] = "/tmp/lectio-bench-sync-XXXXXX";
  if (!mkdtemp(pattern)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const fs::path folder = pattern;
  const fs::path remote = folder / kSyncSubfolder / kRemote;
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    // The last pass left both batches in this log; without the removal the numbers would start at
    // 1 again behind them.
    fs::remove_all(remote, ec);
    if (!DeviceLog(remote).Append(Remote(), &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    auto prefs = prefs::PreferenceStore::InMemory();
    auto marks = std::make_unique<MarkStore>(prefs.get());
    MarkSync sync(*marks, folder, "1e1e1e1e1e1e1e1e");
    // The untimed first run makes the marks known, so the timed one meets edits only.
    if (sync.Run().added != static_cast<size_t>(kChanges)) state.SkipWithError("not every mark was taken");
    if (!DeviceLog(remote).Append(Remote(kChanges, "Another note, written later."), &error))
      state.SkipWithError(error.c_str());
    state.ResumeTiming();
    const SyncOutcome out = sync.Run();
    // The batches differ in content only in the note text, which only notes carry: 10000 / 4 =
    // 2500 marks change.
    if (out.changed != static_cast<size_t>(kChanges / 4)) state.SkipWithError("not every change was taken");
    state.PauseTiming();
    marks.reset();
    prefs.reset();
    state.ResumeTiming();
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
  // Counts all the changes read in the timed run, not just the 2,500 that alter a mark.
  state.SetItemsProcessed(state.iterations() * kChanges);
}
BENCHMARK(BM_SyncRunTakingRemoteChangesOfKnownMarks)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lectio
