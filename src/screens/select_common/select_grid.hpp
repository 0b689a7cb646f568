#pragma once
// The rows of the chapter and verse grids and their numbered slots. A grid row makes one slot per
// column that has a number, in a row of cells 200 units apart from the first column, whenever it
// is given a data row, and destroys them when it leaves it; a slot shows its number and, when tapped, sends it on the list's custom event.
#include <memory>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/ui/theme.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class Button;
class Label;
}  // namespace ui
class UIInfiniteScrollItem;

// The resting colours of a row or slot, and those of the one that marks the reader's place.
struct RowLook {
  engine::Color back, ink, caption, currentBack, currentInk;
  // The row the keyboard or typing found: a warm band under the row's own ink.
  engine::Color foundBack = ui::kLightPalette.found;
};

// What a picker's rows mark (the list's shared data): the reader's own position and the one the
// keyboard or typed letters found; -1 for none. A grid also names the number at each position
// (a chapter may lack verses, so position + 1 is not always the verse); none: position + 1.
struct PickerMarks {
  int current = -1;
  int found = -1;
  std::shared_ptr<const std::vector<int>> numbers;
};

// Paints `button`'s target, its `text` and its `caption` for the reader's place, the found row
// or the rest.
void ShowCurrent(ui::Button* button, ui::Label* text, ui::Label* caption, const RowLook& look, bool current,
                 bool found = false);

// The position the list marks as the reader's own (its shared data), or -1.
int CurrentPosition(const UIInfiniteScrollItem* item);
// The position the list marks as found, or -1.
int FoundPosition(const UIInfiniteScrollItem* item);
// The number a grid shows at `position`.
int NumberAt(const UIInfiniteScrollItem* item, int position);

// A list row of the book picker or the menu: a name and a caption on a button, refreshed whenever
// the list gives the row a data row.
class SelectListRow : public engine::Component {
 public:
  engine::Ref<ui::Label> lbText;
  engine::Ref<ui::Label> lbSelectText;
  engine::Ref<UIInfiniteScrollItem> thisScrollItem;

  engine::Ref<ui::Button> button;
  RowLook look{};

  void Start() override;
  virtual void Refresh() = 0;

 private:
  ItemNotifyCallback listener_;
};

class SelectGridSlot : public engine::Component {
 public:
  engine::Ref<ui::Label> lbText;
  engine::Ref<ui::Label> lbSelectText;
  engine::Ref<UIInfiniteScrollItem> thisItem;  // the grid row that made this slot
  int itemDataIndex = 0;                       // the position in the grid

  engine::Ref<ui::Button> button;
  RowLook look{};

  void Refresh();
  // Sends (Select, the number shown); bound to the slot's button.
  void OnClick_Select();
};

class SelectGridRow : public engine::Component {
 public:
  static constexpr float kSlotSpacing = 200;
  // A slot's side; the rest of the spacing stands between two.
  static constexpr float kSlotSide = kSlotSpacing - 24;

  engine::Ref<ui::Label> lbText;  // not set by the row
  engine::Ref<UIInfiniteScrollItem> thisItem;
  engine::Ref<engine::GameObject> itemGrid;
  engine::Template itemPrefab;
  std::vector<engine::Ref<engine::GameObject>> items;

  void Start() override;
  void SetupSlots();
  void ClearSlots();

 private:
  void MakeSlot(int k);
  ItemNotifyCallback listener_;
};

}  // namespace lectio
