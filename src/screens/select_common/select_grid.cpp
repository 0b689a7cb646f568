/*
 * Paints picker rows and slots from the marks the list shares as item data. On its scroll item's
 * Start event a list row repaints and a grid row rebuilds its slots, which OnDestroy clears. The
 * grid row hands each slot its scroll item and position, through which the slot finds its number
 * and marks, and sends that number when tapped.
 */
#include "screens/select_common/select_grid.hpp"

#include <any>

#include "platform/ui/button.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void ShowCurrent(ui::Button* button, ui::Label* text, ui::Label* caption, const RowLook& look, bool current,
                 bool found) {
  // The reader's own place wins: a row both found and current takes the current colours below.
  if (found && !current) {
    if (button) button->SetDefaultColor(look.foundBack);
    if (text) text->SetColor(look.ink);
    if (caption) caption->SetColor(look.ink);
    return;
  }
  if (button) button->SetDefaultColor(current ? look.currentBack : look.back);
  if (text) text->SetColor(current ? look.currentInk : look.ink);
  if (caption) caption->SetColor(current ? look.currentInk : look.caption);
}

namespace {
PickerMarks MarksOf(const UIInfiniteScrollItem* item) {
  const std::any* data = item ? item->GetItemData() : nullptr;
  if (!data) return {};
  // Pointer any_cast yields null on a type mismatch, so a list sharing a plain int reaches the
  // next line and marks only the current position.
  if (const auto* marks = std::any_cast<PickerMarks>(data)) return *marks;
  if (const int* position = std::any_cast<int>(data)) return {*position, -1, nullptr};
  return {};
}
}  // namespace

int CurrentPosition(const UIInfiniteScrollItem* item) { return MarksOf(item).current; }
int FoundPosition(const UIInfiniteScrollItem* item) { return MarksOf(item).found; }
int NumberAt(const UIInfiniteScrollItem* item, int position) {
  const PickerMarks marks = MarksOf(item);
  // With numbers {1, 2, 4}, position 2 gives 4; past the list's end it gives position + 1.
  if (marks.numbers && position >= 0 && static_cast<size_t>(position) < marks.numbers->size())
    return (*marks.numbers)[static_cast<size_t>(position)];
  return position + 1;
}

void SelectListRow::Start() {
  thisScrollItem = ListenToOwnRow(*this, listener_, [this](ItemEventType type) {
    if (type == ItemEventType::Start) Refresh();
  });
  // Paints at once, as data set before the listener was in place would otherwise wait for the next
  // Start event.
  if (thisScrollItem) Refresh();
}

void SelectGridSlot::Refresh() {
  if (lbText) lbText->SetText(std::to_string(NumberAt(thisItem.get(), itemDataIndex)));
  if (lbSelectText) lbSelectText->SetText(DBBibleManagerStrings::GetSelect_OfSelectUI());
  ShowCurrent(button.get(), lbText.get(), lbSelectText.get(), look, CurrentPosition(thisItem.get()) == itemDataIndex,
              FoundPosition(thisItem.get()) == itemDataIndex);
}

void SelectGridSlot::OnClick_Select() {
  if (thisItem) thisItem->SendCustomEvent(ItemValue(0), ItemValue(NumberAt(thisItem.get(), itemDataIndex)));
}

void SelectGridRow::Start() {
  thisItem = ListenToOwnRow(*this, listener_, [this](ItemEventType type) {
    if (type == ItemEventType::Start) SetupSlots();
    else if (type == ItemEventType::OnDestroy) ClearSlots();
  });
  if (thisItem) SetupSlots();
}

void SelectGridRow::SetupSlots() {
  if (!thisItem) return;
  const int columns = thisItem->maxPerLine > 1 ? thisItem->maxPerLine : 1;
  // SetupSlots runs again for each new data row, so the old slots go first or they would pile up.
  ClearSlots();
  for (int k = 0; k < columns; ++k) {
    if (thisItem->HasRealIndex(k)) MakeSlot(k);
  }
  // The slots stand in the grid's cells from the first column on, the row of cells centred.
  if (auto* cells = itemGrid ? itemGrid->GetComponent<ui::LayoutNode>() : nullptr) {
    // Five columns span -500 to 500 however many slots were made, so a short last row keeps to the
    // columns above.
    const float width = kSlotSpacing * static_cast<float>(columns);
    cells->Arrange({-width * 0.5f, -kSlotSpacing * 0.5f, width, kSlotSpacing});
  }
}

void SelectGridRow::MakeSlot(int k) {
  if (!itemPrefab || !itemGrid) return;
  engine::GameObject* slot = engine().Instantiate(itemPrefab, itemGrid.get());
  if (!slot) return;
  slot->SetLocalScale(engine::Vec3::One());
  items.emplace_back(slot);
  // A drag that begins on a slot scrolls the list like one on the row.
  if (auto* drag = slot->GetComponent<ui::DragScrollView>(); drag && thisItem->listPopulator)
    drag->scrollView = thisItem->listPopulator->draggablePanel.get();
  if (auto* s = slot->GetComponent<SelectGridSlot>()) {
    // Refresh reads both fields, so they come first; without the item it would show position + 1
    // and no marks.
    s->thisItem = thisItem.get();
    s->itemDataIndex = thisItem->GetRealIndexForItem(k);
    s->Refresh();
  }
}

void SelectGridRow::ClearSlots() {
  for (auto& slot : items) {
    // A slot already destroyed elsewhere leaves an empty ref and is skipped.
    if (engine::GameObject* obj = slot.get()) engine().Destroy(obj);
  }
  items.clear();
}

}  // namespace lectio
