// lectio-cli sync is killed (SIGKILL) at random moments while it writes this device's log and
// records what it applied: no mark made before the kill is lost on this machine, the log never
// holds a change twice (so no other machine takes one twice), and once a run ends whole another
// machine holds exactly the same marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "faults/processes.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync.hpp"
#include "store/mark_sync_run.hpp"
#include "support/random_seed.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using prefs::PreferenceStore;

constexpr const char* kDevice = "a1a1a1a1a1a1a1a1";

class SyncKill : public ::testing::Test {
 protected:
  fs::path Prefs() const { return dir_ / "a.sqlite"; }
  fs::path Shared() const { return dir_ / "shared"; }
  std::vector<std::string> Env() const {
    return {"LECTIO_PREFS=" + Prefs().string(), std::string(kSyncFolderVariable) + "=" + Shared().string()};
  }
  void SetUp() override {
    fs::create_directories(Shared());
    auto store = PreferenceStore::Open(Prefs());
    store->SetString(kKeyForSyncDeviceId, kDevice);
    ASSERT_TRUE(store->Save());
  }
  lectio::testing::ScratchFolder dir_;
};

std::map<std::string, Mark> ById(const std::vector<Mark>& marks) {
  std::map<std::string, Mark> out;
  for (const Mark& m : marks) out[m.id] = m;
  return out;
}

TEST_F(SyncKill, AKilledSyncLosesNothingAndWritesNoChangeTwice) {
  const uint32_t seed = testing::RandomSeed("sync kill");
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(0, 120);  // a run takes 30 to 150 ms as the marks grow
  std::set<std::string> live;                          // every mark made and not removed, by id
  int next = 0;
  int kills = 0;
  constexpr int kRuns = 100;
  for (int run = 0; run < kRuns && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " (seed " + std::to_string(seed) + ")");
    {
      // Marks made and removed between runs, as a reader does.
      auto store = PreferenceStore::Open(Prefs());
      MarkStore marks(store.get());
      for (int i = 0; i < 20; ++i, ++next) {
        Mark m;
        m.kind = kMarkKinds[next % 4];
        m.first = m.last = {1 + next / 2000, 1 + (next / 20) % 100, 1 + next % 20};
        m.note = next % 3 == 0 ? "note " + std::to_string(next) : "";
        const auto stored = marks.Add(m);
        ASSERT_TRUE(stored);
        live.insert(stored->id);
      }
      if (run % 4 == 3) {
        const std::string gone = *std::next(live.begin(), static_cast<long>(random() % live.size()));
        ASSERT_TRUE(marks.Remove(gone));
        live.erase(gone);
      }
      ASSERT_TRUE(store->Save());
    }
    Child cli(kCli, {"sync"}, Env(), dir_ / "out.txt", dir_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    const bool killed = cli.Kill();
    kills += killed;
    if (!killed) {
      EXPECT_EQ(ExitCode(cli.Wait()), 0) << ReadAll(dir_ / "err.txt");
    }
    auto store = PreferenceStore::Open(Prefs());
    MarkStore marks(store.get());
    std::set<std::string> found;
    for (const Mark& m : marks.List()) found.insert(m.id);
    EXPECT_EQ(found, live) << "the marks of this machine after a kill";
  }

  EXPECT_GT(kills, 0) << "some runs must have been killed";
  std::fprintf(stderr, "%d of %d runs killed\n", kills, kRuns);

  // The log: each change once, in order; nothing damaged but a torn last line.
  Child last(kCli, {"sync"}, Env(), dir_ / "out.txt", dir_ / "err.txt");
  ASSERT_EQ(ExitCode(last.Wait()), 0) << ReadAll(dir_ / "err.txt");
  const DeviceRead log = ReadDevice(Shared() / kSyncSubfolder / kDevice);
  EXPECT_TRUE(log.problems.empty()) << log.problems.front();
  std::map<std::string, Mark> lastOf;
  uint64_t seq = 0;
  for (const MarkChange& c : log.changes) {
    EXPECT_GT(c.seq, seq) << "the log's order";
    seq = c.seq;
    auto [at, fresh] = lastOf.try_emplace(c.mark.id, c.mark);
    if (!fresh) {
      Mark before = at->second, now = c.mark;
      before.changed = now.changed = 0;
      EXPECT_FALSE(before == now) << "a change of " << c.mark.id << " written twice";
      at->second = c.mark;
    }
  }

  // Another machine takes them all, once.
  auto other = PreferenceStore::Open(dir_ / "b.sqlite");
  MarkStore otherMarks(other.get());
  MarkSync otherSync(otherMarks, Shared(), "b2b2b2b2b2b2b2b2");
  const SyncOutcome taken = otherSync.Run();
  EXPECT_TRUE(taken.problems.empty());
  EXPECT_EQ(taken.added, live.size());
  auto store = PreferenceStore::Open(Prefs());
  MarkStore marks(store.get());
  EXPECT_EQ(ById(otherMarks.List()), ById(marks.List()));
}

}  // namespace
}  // namespace lectio::faults
