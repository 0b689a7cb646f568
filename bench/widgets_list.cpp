// The recycling list over the whole verse list of a language (31,102 rows) as the reader's
// one-row pager on the real toolkit: a clip one row high, a pool of three row objects.
#include <benchmark/benchmark.h>

#include "../tests/widgets/toolkit_list_rig.hpp"

namespace {

using lectio::testing::ToolkitPager;

constexpr int kVerses = 31102;
constexpr float kRow = 1100;

// Counts row objects that go away.
class DestroyCounter : public lectio::engine::Component {
 public:
  explicit DestroyCounter(long* n) : n_(n) {}
  void OnDestroy() override { ++*n_; }

 private:
  long* n_;
};

struct Reader {
  long destroyed = 0;
  ToolkitPager pager{kRow, [this](lectio::engine::GameObject* g) { g->AddComponent<DestroyCounter>(&destroyed); }};
};

void BM_FillVerseList(benchmark::State& state) {
  Reader r;
  long created = 0, fills = 0;
  for (auto _ : state) {
    long before = r.pager.list->rowsCreated();
    r.pager.list->SetItemCount(kVerses);
    created += r.pager.list->rowsCreated() - before;
    ++fills;
    state.PauseTiming();
    r.pager.Step();  // the old pool goes, the new rows start
    state.ResumeTiming();
  }
  state.counters["rows_created_per_fill"] = static_cast<double>(created) / static_cast<double>(fills);
  if (r.pager.list->poolSize() != 3 || created != 3 * fills)
    state.SkipWithError("a fill must create exactly three rows");
}
BENCHMARK(BM_FillVerseList)->Unit(benchmark::kMillisecond);

// One recycling pass as a drag runs it: the pool's visibility checks, of which one finds a row
// that has left the clip and moves the row object behind it to the far end. The content moves one
// row per iteration, so every iteration recycles; it turns at either end of the list.
void BM_RecyclingPass(benchmark::State& state) {
  Reader r;
  auto& p = r.pager;
  p.list->SetItemCount(kVerses);
  p.Step();
  p.scroll->MoveRelative({0, kRow / 2, 0});
  p.list->CheckVisibilty_Items();
  float dir = 1;
  long passes = 0;
  size_t heardBefore = p.journal->heard.size();
  for (auto _ : state) {
    p.scroll->MoveRelative({0, kRow * dir, 0});
    p.list->CheckVisibilty_Items();
    ++passes;
    int top = p.list->GetMaxDataindex_ByPool();
    if ((dir > 0 && top == kVerses - 1) || (dir < 0 && top == 2)) dir = -dir;
  }
  state.counters["moves_per_pass"] =
      static_cast<double>(p.journal->heard.size() - heardBefore) / 2.0 / static_cast<double>(passes);
}
BENCHMARK(BM_RecyclingPass)->Unit(benchmark::kMicrosecond);

// A finger drags the reader from its first verse to its last through the engine's frame loop, a
// third of a row per frame; no row object is created or destroyed on the way, and no row ever
// shows a data row outside the list. Each iteration is one frame.
void BM_DragFirstToLast(benchmark::State& state) {
  Reader r;
  auto& p = r.pager;
  p.list->SetItemCount(kVerses);
  p.Step(2);
  const long createdBefore = p.list->rowsCreated(), destroyedBefore = r.destroyed;
  bool outside = false;
  p.scroll->Press(true);
  for (auto _ : state) {
    p.scroll->Drag({0, kRow / 3});
    p.Step();
    for (int s = 0; s < 3; ++s) {
      int d = p.list->ItemInSlot(s)->itemDataIndex;
      outside |= d < 0 || d >= kVerses;
    }
  }
  p.scroll->Press(false);
  p.Step(300);
  const int last = p.list->GetCurPageNumber();
  state.counters["last_row_reached"] = last;
  state.counters["rows_created"] = static_cast<double>(p.list->rowsCreated() - createdBefore);
  state.counters["rows_destroyed"] = static_cast<double>(r.destroyed - destroyedBefore);
  if (p.list->rowsCreated() != createdBefore || r.destroyed != destroyedBefore)
    state.SkipWithError("dragging must not create or destroy row objects");
  if (outside) state.SkipWithError("a row was given a data row outside the list");
  if (last != kVerses - 1) state.SkipWithError("the drag did not reach the last row");
}
// From the first verse past the last: 3 frames a row, and some more, as 34 million units from the
// top a float position only resolves to 4 units and the drag falls a few rows short.
BENCHMARK(BM_DragFirstToLast)->Unit(benchmark::kMicrosecond)->Iterations(3 * kVerses + 600);

}  // namespace
