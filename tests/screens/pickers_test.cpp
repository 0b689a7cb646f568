// The chapter and verse grids as the reader builds them: rows recycled while the grid scrolls
// show exactly their own numbers, short last rows, single-slot rows, and the reader's own number
// in view when the grid opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_common/picker_sheet.hpp"
#include "shell/main/reader_set.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

using Numbers = std::vector<std::vector<int>>;

// Runs the chapter grid on a bare engine with an in-memory preference store. SetUp builds the
// sheets for one reader and keeps pointers to its chapter picker and list; Open gives the grid a
// number of chapters and runs a frame; Shown then reads back what the pooled rows hold. The tests
// change maxPerLine before Open, so that the rows are built with it.
class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // The batch lasts until SetUp returns, so it spans the whole build and is over before a test
    // steps the engine.
    engine::Engine::BuildBatch batch(engine);
    engine::GameObject* set = engine.CreateObject("set");
    reader = set->AddComponent<MainUI>();
    BuildPickerSheets(engine, set, true, reader, 10);
    picker = reader->selectChapterUI.get();
    list = picker->scrollView.get();
  }

  // The reader's place is set before the sheet becomes active, since the grid marks and scrolls to
  // the reader's own chapter. The count is given by hand, so no book needs that many chapters.
  void Open(int count, int current = 1) {
    reader->_b = 19;
    reader->_c = current;
    picker->gameObject().SetActive(true);
    picker->SetBookIndex(19);
    picker->SetItemCount(count);
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step(1.0 / 60);
  }

  // The numbers on the slots of each pooled row, by data row; a slot object of an earlier data
  // row that is still there shows up as a number that does not belong.
  std::vector<std::pair<int, std::vector<int>>> Shown() const {
    std::vector<std::pair<int, std::vector<int>>> out;
    for (int i = 0; i < list->poolSize(); ++i) {
      UIInfiniteScrollItem* item = list->ItemInSlot(i);
      auto* row = item->gameObject().GetComponent<SelectGridRow>();
      std::vector<int> numbers;
      for (const auto& child : row->itemGrid->children()) {
        // A destroyed slot can still be listed among the children; it must not count as a leftover
        // number.
        if (child->destroyed()) continue;
        numbers.push_back(std::stoi(child->GetComponent<SelectGridSlot>()->lbText->text()));
      }
      out.emplace_back(item->itemDataIndex, numbers);
    }
    return out;
  }
  // Slots count from 1 and rows from 0: with 5 columns and 150 chapters, row 29 gives 146 to 150.
  // The count cuts a last row short.
  static std::vector<int> RowNumbers(int row, int columns, int count) {
    std::vector<int> out;
    for (int n = row * columns + 1; n <= std::min(count, (row + 1) * columns); ++n) out.push_back(n);
    return out;
  }

  engine::Engine engine;
  MainUI* reader = nullptr;
  SelectChapterUI* picker = nullptr;
  UIInfiniteScrollView* list = nullptr;
};

TEST_F(GridTest, ScrollingThroughPsalmsRecyclesRowsWithOnlyTheirOwnNumbers) {
  constexpr int kPsalms = 150;
  Open(kPsalms);
  ASSERT_EQ(list->maxPerLine, kGridColumnsPortrait);
  // This is the number of rows, one more than the last data row: 150 chapters in rows of five make
  // rows 0 to 29.
  ASSERT_EQ(list->GetLastIndex(), 30);
  const long rows = list->rowsCreated();
  int furthest = 0;
  // A failed assertion leaves only this lambda, not the test, so the drag goes on.
  auto check = [&] {
    for (const auto& [row, numbers] : Shown()) {
      ASSERT_EQ(numbers, RowNumbers(row, kGridColumnsPortrait, kPsalms)) << "data row " << row;
      furthest = std::max(furthest, row);
    }
  };
  check();
  ui::ScrollView* scroll = list->draggablePanel.get();
  for (float dir : {1.0f, -1.0f}) {
    scroll->Press(true);
    for (int f = 0; f < 400; ++f) {
      scroll->Drag({0, 25 * dir});
      Step();
      check();
    }
    scroll->Press(false);
    // Four seconds of frames let the motion after the release die down before the last look.
    Step(240);
    check();
  }
  EXPECT_EQ(furthest, 29) << "the drag reached the last row";
  EXPECT_EQ(list->rowsCreated(), rows) << "scrolling moves row objects, it makes none";
}

TEST_F(GridTest, LastRowHoldsOnlyTheNumbersLeft) {
  list->maxPerLine = 3;
  Open(5);
  // Comparing the whole list also proves that the pool has no spare row beyond these two.
  EXPECT_EQ(Shown(), (std::vector<std::pair<int, std::vector<int>>>{{0, {1, 2, 3}}, {1, {4, 5}}}));
}

TEST_F(GridTest, ColumnsOfZeroOrOneGiveOneNumberARow) {
  for (int columns : {0, 1}) {
    list->maxPerLine = columns;
    Open(4);
    EXPECT_EQ(Shown(), (std::vector<std::pair<int, std::vector<int>>>{{0, {1}}, {1, {2}}, {2, {3}}, {3, {4}}}))
        << columns << " columns";
  }
}

TEST_F(GridTest, OpensWithTheReadersChapterInViewAndMarked) {
  Open(150, 119);
  Step();
  ui::Panel* panel = list->draggablePanel->panel();
  const SelectGridSlot* own = nullptr;
  for (int i = 0; i < list->poolSize(); ++i) {
    auto* row = list->ItemInSlot(i)->gameObject().GetComponent<SelectGridRow>();
    for (const auto& slot : row->items) {
      auto* s = slot->GetComponent<SelectGridSlot>();
      // Slot indices start at 0, so chapter 119 is index 118: row 23 (118 / 5), fourth slot.
      const bool mine = s->itemDataIndex == 118;
      EXPECT_EQ(s->button->defaultColor(), mine ? kit::colors::kAccent : kit::colors::kCard) << s->itemDataIndex;
      if (mine) own = s;
    }
  }
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(panel->IsVisible(*own->gameObject().GetComponent<ui::Widget>()));
  // Row 23 of 30 holds 119; it stands in the middle rows of the view, not at an edge.
  const int visible = static_cast<int>(panel->GetViewSize().y / list->itemHeight);
  const int top = list->startIndex() + list->MoveToIndex();
  // Half the visible rows stand above the reader's own: with 8 visible, the top row would be 19.
  EXPECT_EQ(top, 23 - visible / 2);
}

}  // namespace
}  // namespace lectio
