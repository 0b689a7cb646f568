// The pickers and the menu of the reader, offscreen with the real texts: opening each one until
// the frame that shows it, and scrolling the chapter grid of Psalms (150 chapters) and the book
// list a drag step a frame, with and without drawing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/sdl/window.hpp"
#include "reader_rig.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "shell/app.hpp"
#include "store/db_bible_manager.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace {

using namespace lectio;

constexpr int kPsalms = 19;

struct Reader : bench::ReaderRig {
  MainUI* screen = nullptr;

  Reader() {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    prefs::PlayerPrefs::SetInt("Lang_Auto", 0);
    prefs::PlayerPrefs::SetInt("Lang", 10);
    Boot(bench::PhoneWindow(false), 2000);
    Settle(5);
    screen = Screen();
    if (screen && !screen->started()) screen = nullptr;
    if (!screen) return;
    // In Psalms, so the chapter picker shows its 150 chapters.
    screen->JumpToIndex(DBBibleManager::Instance()->info.GetIndex_ForJumpToIndex(kPsalms, 1, 1));
    Settle(5);
  }

  // Opens a sheet with the reader's own button handler and lets it come up.
  template <typename Sheet>
  Sheet* Open(void (MainUI::*open)(), engine::Ref<Sheet> MainUI::*sheet) {
    (screen->*open)();
    Settle(3);
    return (screen->*sheet).get();
  }
};

Reader& TheReader() {
  static Reader reader;
  return reader;
}

// Whether every row the list shows has been filled: its labels carry text.
bool RowsFilled(UIInfiniteScrollView* list) {
  for (int i = 0; i < list->poolSize(); ++i) {
    UIInfiniteScrollItem* item = list->ItemInSlot(i);
    if (!item || !item->mStarted) return false;
    std::vector<ui::Label*> labels;
    item->gameObject().GetComponentsInChildren<ui::Label>(labels);
    for (ui::Label* l : labels)
      if (l->text().empty()) return false;
  }
  return list->poolSize() > 0;
}

// Opens a sheet with the reader's own button handler; each opening is timed with the frame after
// it, and `shown` is the share of those frames that drew the sheet with every row filled.
template <typename Sheet>
void OpenAndDraw(benchmark::State& state, void (MainUI::*open)(), engine::Ref<Sheet> MainUI::*sheet) {
  Reader& r = TheReader();
  if (!bench::Ready(state, r.screen != nullptr)) return;
  Sheet* s = (r.screen->*sheet).get();
  long frames = 0, shown = 0;
  for (auto _ : state) {
    const long drawnBefore = r.window->drawnFrames();
    (r.screen->*open)();
    r.window->Frame(bench::kDt);
    state.PauseTiming();
    ++frames;
    if (r.window->drawnFrames() > drawnBefore && s->gameObject().activeSelf() && RowsFilled(s->scrollView.get()))
      ++shown;
    s->OnClick_Close();
    r.Settle(3);
    state.ResumeTiming();
  }
  state.counters["shown_next_frame"] = static_cast<double>(shown) / static_cast<double>(frames);
}

BENCHMARK_CAPTURE(OpenAndDraw, BookPicker, &MainUI::OnClick_OpenSelectBookUI, &MainUI::selectBookUI)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(30);
BENCHMARK_CAPTURE(OpenAndDraw, ChapterPicker, &MainUI::OnClick_OpenSelectChapterUI, &MainUI::selectChapterUI)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(30);
BENCHMARK_CAPTURE(OpenAndDraw, VersePicker, &MainUI::OnClick_OpenSelectVerseUI, &MainUI::selectVerseUI)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(30);
BENCHMARK_CAPTURE(OpenAndDraw, Menu, &MainUI::OnClick_OpenMenuUI, &MainUI::menuUI)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(30);

// A finger strokes the list 24 pixels a frame, 600 pixels a stroke, lifting and coming back
// between strokes, towards the end of the list until its last row shows, then back to the top,
// and so on; every frame is timed (with the drawing when `draw`). `rows_created` counts row
// objects made meanwhile, which must stay 0: scrolling moves row objects, only their slots are
// made and destroyed.
template <typename Sheet>
void Scroll(benchmark::State& state, void (MainUI::*open)(), engine::Ref<Sheet> MainUI::*sheet, bool draw) {
  Reader& r = TheReader();
  if (!bench::Ready(state, r.screen != nullptr)) return;
  Sheet* s = r.Open(open, sheet);
  UIInfiniteScrollView* list = s->scrollView.get();
  const long created = list->rowsCreated();
  const int last = list->GetLastIndex() - 1;
  using engine::PointerEvent;
  const float x = 360, top = 340, bottom = 940, step = 24;
  bool towardsEnd = true;
  float y = bottom;
  bool down = false;
  long moves = 0, turns = 0;
  auto shown = [&] {
    std::vector<int> out;
    for (int i = 0; i < list->poolSize(); ++i) out.push_back(list->ItemInSlot(i)->itemDataIndex);
    return out;
  };
  std::vector<int> before = shown();
  for (auto _ : state) {
    if (!down) {
      // A new stroke from the far side of the list's middle.
      y = towardsEnd ? bottom : top;
      r.engine.input().QueuePointer({PointerEvent::Type::Down, {x, y}});
      down = true;
    } else {
      y += towardsEnd ? -step : step;
      r.engine.input().QueuePointer(
          {y <= top || y >= bottom ? PointerEvent::Type::Up : PointerEvent::Type::Move, {x, y}});
      if (y <= top || y >= bottom) down = false;
    }
    if (draw) {
      r.window->ForceRedraw();
      r.window->Frame(bench::kDt);
    } else {
      r.engine.Step(bench::kDt);
    }
    state.PauseTiming();
    const std::vector<int> now = shown();
    if (now != before) ++moves;
    before = now;
    const int lo = *std::min_element(now.begin(), now.end()), hi = *std::max_element(now.begin(), now.end());
    if ((towardsEnd && hi == last) || (!towardsEnd && lo == 0)) {
      towardsEnd = !towardsEnd;
      ++turns;
    }
    state.ResumeTiming();
  }
  if (down) r.engine.input().QueuePointer({PointerEvent::Type::Up, {x, y}});
  s->OnClick_Close();
  r.Settle(3);
  state.counters["rows_created"] = static_cast<double>(list->rowsCreated() - created);
  state.counters["frames_that_recycled"] = static_cast<double>(moves);
  state.counters["ends_reached"] = static_cast<double>(turns);
  if (list->rowsCreated() != created) state.SkipWithError("scrolling made row objects");
}

BENCHMARK_CAPTURE(Scroll, PsalmsGrid, &MainUI::OnClick_OpenSelectChapterUI, &MainUI::selectChapterUI, true)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(Scroll, PsalmsGridLogic, &MainUI::OnClick_OpenSelectChapterUI, &MainUI::selectChapterUI, false)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(Scroll, BookList, &MainUI::OnClick_OpenSelectBookUI, &MainUI::selectBookUI, true)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(600);
BENCHMARK_CAPTURE(Scroll, BookListLogic, &MainUI::OnClick_OpenSelectBookUI, &MainUI::selectBookUI, false)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->Iterations(600);

}  // namespace

namespace {

// One full frame drawn with a sheet open and at rest.
template <typename Sheet>
void DrawOpen(benchmark::State& state, void (MainUI::*open)(), engine::Ref<Sheet> MainUI::*sheet) {
  Reader& r = TheReader();
  if (!bench::Ready(state, r.screen != nullptr)) return;
  r.Open(open, sheet);
  for (auto _ : state) {
    r.window->ForceRedraw();
    r.window->Frame(bench::kDt);
  }
  (r.screen->*sheet)->OnClick_Close();
  r.Settle(3);
}
BENCHMARK_CAPTURE(DrawOpen, PsalmsGrid, &MainUI::OnClick_OpenSelectChapterUI, &MainUI::selectChapterUI)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(DrawOpen, BookList, &MainUI::OnClick_OpenSelectBookUI, &MainUI::selectBookUI)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

}  // namespace
