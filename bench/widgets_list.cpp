// The recycling list over the whole verse list of a language (31,102 rows) with the one-row pager
// of the reader: a pool of three row objects.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/widgets/fake_list_toolkit.hpp"
#include "../tests/widgets/row_probe.hpp"

namespace {

using lectio::ItemEventType;
using lectio::UIInfiniteScrollItem;
using lectio::testing::Journal;
using lectio::testing::ListRig;
using lectio::testing::RowProbe;

constexpr int kVerses = 31102;

// Counts row objects that go away.
class DestroyCounter : public lectio::engine::Component {
 public:
  explicit DestroyCounter(long* n) : n_(n) {}
  void OnDestroy() override { ++*n_; }

 private:
  long* n_;
};

struct Reader {
  std::unique_ptr<ListRig> rig = std::make_unique<ListRig>(720, 1101, 720, 1100);
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
  long destroyed = 0;
  Reader() {
    auto j = journal;
    long* d = &destroyed;
    rig->list->itemPrefab = [j, d](lectio::engine::Engine& e, lectio::engine::GameObject* parent) {
      auto* g = e.CreateObject("row", parent);
      g->AddComponent<UIInfiniteScrollItem>();
      g->AddComponent<RowProbe>(j);
      g->AddComponent<DestroyCounter>(d);
      return g;
    };
  }
};

void BM_FillVerseList(benchmark::State& state) {
  Reader r;
  long created = 0, fills = 0;
  for (auto _ : state) {
    long before = r.rig->list->rowsCreated();
    r.rig->list->SetItemCount(kVerses);
    created += r.rig->list->rowsCreated() - before;
    ++fills;
    state.PauseTiming();
    r.rig->Step();  // the old pool goes, the new rows start
    state.ResumeTiming();
  }
  state.counters["rows_created_per_fill"] = static_cast<double>(created) / static_cast<double>(fills);
  if (r.rig->list->poolSize() != 3 || created != 3 * fills) state.SkipWithError("a fill must create exactly three rows");
}
BENCHMARK(BM_FillVerseList)->Unit(benchmark::kMillisecond);

// One frame of dragging is a visibility check of the pool and, when a row has left the view, a
// recycling pass that moves one row object. The content moves one row per iteration, so every
// iteration recycles; the drag turns at either end of the list.
void BM_RecyclingPass(benchmark::State& state) {
  Reader r;
  ListRig& rig = *r.rig;
  rig.list->SetItemCount(kVerses);
  rig.Step();
  rig.tk->MoveRelative({0, 550, 0});
  rig.list->CheckVisibilty_Items();
  float dir = 1;
  long passes = 0;
  for (auto _ : state) {
    rig.tk->MoveRelative({0, 1100 * dir, 0});
    rig.list->CheckVisibilty_Items();
    ++passes;
    int top = rig.list->GetMaxDataindex_ByPool();
    if ((dir > 0 && top == kVerses - 1) || (dir < 0 && top == 2)) dir = -dir;
  }
  state.counters["moves_per_pass"] =
      static_cast<double>(r.journal->heard.size()) / 2.0 / static_cast<double>(passes);
}
BENCHMARK(BM_RecyclingPass)->Unit(benchmark::kMicrosecond);

// Drags the reader from its first verse to its last through the engine's frame loop, a third of a
// row per frame, and back; no row object is created or destroyed on the way.
void BM_DragFirstToLast(benchmark::State& state) {
  Reader r;
  ListRig& rig = *r.rig;
  rig.list->SetItemCount(kVerses);
  rig.Step(2);
  long createdBefore = rig.list->rowsCreated(), destroyedBefore = r.destroyed;
  long frames = 0;
  bool outside = false;
  float dir = 1;
  for (auto _ : state) {
    rig.tk->Drag({0, 1100.0f / 3 * dir, 0});
    rig.Step();
    ++frames;
    int top = rig.list->GetMaxDataindex_ByPool();
    for (int s = 0; s < 3; ++s) {
      int d = rig.list->ItemInSlot(s)->itemDataIndex;
      outside |= d < 0 || d >= kVerses;
    }
    if ((dir > 0 && top == kVerses - 1 && rig.tk->ScrolledBy() > 1100.0f * kVerses) ||
        (dir < 0 && rig.tk->ScrolledBy() < 0))
      dir = -dir;
  }
  state.counters["rows_created"] = static_cast<double>(rig.list->rowsCreated() - createdBefore);
  state.counters["rows_destroyed"] = static_cast<double>(r.destroyed - destroyedBefore);
  state.counters["frames"] = static_cast<double>(frames);
  if (rig.list->rowsCreated() != createdBefore || r.destroyed != destroyedBefore)
    state.SkipWithError("dragging must not create or destroy row objects");
  if (outside) state.SkipWithError("a row was given a data row outside the list");
}
// One full sweep from the first verse past the last is 3 x 31,102 frames.
BENCHMARK(BM_DragFirstToLast)->Unit(benchmark::kMicrosecond)->Iterations(3 * kVerses + 10);

}  // namespace
