/*
 * Keeps two positions for a sheet, the reader's own (current_) and the one the keys found
 * (found_), and hands both to the list's rows as they are marked. Key presses move the found
 * position and Enter passes it to Choose, while the list's own event goes to CallBack_Event; in
 * the number pickers both ways end in ChooseNumber. Methods that fill the list or jump in it
 * finish with ListenToList, which attaches the handler again.
 */
#include "screens/select_common/select_screen.hpp"

#include <algorithm>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/modal.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_common/select_grid.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

void SelectScreen::OnClick_Close() { gameObject().SetActive(false); }

void SelectScreen::OnEnable() {
  if (layout) layout->LayoutNow();
  // Only the field is reset; the rows learn of it at the next ApplyMarks.
  found_ = -1;
}

// At least 1, since ShowFound divides by it.
int SelectScreen::Columns() const { return scrollView && scrollView->maxPerLine > 1 ? scrollView->maxPerLine : 1; }

void SelectScreen::Update() {
  const int count = PositionCount();
  // An empty list must stop here: the clamp below needs count - 1 to be no less than 0.
  if (count <= 0 || !ui::Modal::TakesInput(gameObject())) return;
  const int columns = Columns();
  // A page: the rows the view shows, less one so a row stays in sight.
  const int visible = scrollView ? std::max(1, scrollView->poolSize() - scrollView->extraBuffer() - 1) : 1;
  for (const engine::KeyEvent& key : engine().input().keys()) {
    if (key.ctrl) continue;
    // Read anew for each key, so several presses in one frame add up.
    const int from = found_ >= 0 ? found_ : current_;
    int to = -2;
    if (key.name == "Down") to = from < 0 ? 0 : from + columns;
    else if (key.name == "Up") to = from < 0 ? 0 : from - columns;
    else if (key.name == "Right" && columns > 1) to = from + 1;
    else if (key.name == "Left" && columns > 1) to = from - 1;
    else if (key.name == "PageDown") to = std::max(from, 0) + visible * columns;
    else if (key.name == "PageUp") to = std::max(from, 0) - visible * columns;
    else if (key.name == "Home") to = 0;
    else if (key.name == "End") to = count - 1;
    else if (key.name == "Return" || key.name == "Keypad Enter") {
      if (from >= 0 && from < count) Choose(from);
      return;  // the choice may close this picker and open another
    }
    if (to == -2) continue;
    // A move past either end lands on the end: Down from 7 with 5 columns and 12 numbers gives 12,
    // clamped to 11.
    ShowFound(std::clamp(to, 0, count - 1));
  }
}

void SelectScreen::ShowFound(int position) {
  found_ = position;
  ApplyMarks();
  // The jump takes a row, not a position: 12 in a grid of 5 columns is row 2.
  if (scrollView && scrollView->GetLastIndex() > 0) scrollView->JumpToCentre(position / Columns());
  ListenToList();
}

void SelectScreen::Refill() {
  if (!scrollView || scrollView->GetLastIndex() == 0) return;
  scrollView->RefreshTableView();
  ListenToList();
}

void SelectScreen::ListenToList() {
  if (!scrollView) return;
  // Built once and kept, so each call hands the list the same listener.
  if (!listener_)
    listener_ = ItemCustomListener([this](const ItemValue& t, const ItemValue& v) { CallBack_Event(t, v); }, this);
  scrollView->AddCustomEvent(listener_);
}

void SelectScreen::MarkCurrent(int position) {
  current_ = position;
  ApplyMarks();
}

void SelectScreen::ApplyMarks() {
  if (scrollView) scrollView->SetItemData(PickerMarks{current_, found_, nullptr});
}

void SelectNumberUI::Start() {
  if (lbTitle) lbTitle->SetText(Title());
  if (lbClose) lbClose->SetText(DBBibleManagerStrings::GetClose_OfSelectUI());
}

void SelectNumberUI::SetItemCount(int itemCount_) {
  std::vector<int> numbers(static_cast<size_t>(std::max(itemCount_, 0)));
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<int>(i) + 1;
  SetNumbers(std::move(numbers));
}

void SelectNumberUI::SetNumbers(std::vector<int> numbers) {
  if (!scrollView) return;
  const int count = static_cast<int>(numbers.size());
  // A new vector replaces the old one instead of changing it, so marks handed out earlier still
  // hold valid numbers.
  numbers_ = std::make_shared<const std::vector<int>>(std::move(numbers));
  // The reader's own number, when the grid has it (a stored number may be anything).
  const auto own = std::find(numbers_->begin(), numbers_->end(), CurrentNumber());
  // For the numbers 1, 2, 4 an own number of 4 gives position 2; 3 or 0 gives -1.
  const int current = own == numbers_->end() ? -1 : static_cast<int>(own - numbers_->begin());
  found_ = -1;
  MarkCurrent(current);
  scrollView->SetItemCount(count, false);
  scrollView->JumpToIndex(0);
  // The reader's own number stands in the middle, not beyond the fold of a long grid.
  if (count > 0 && current >= 0) scrollView->JumpToCentre(current / Columns());
  ListenToList();
}

void SelectNumberUI::ApplyMarks() {
  if (scrollView) scrollView->SetItemData(PickerMarks{current_, found_, numbers_});
}

// The value is the number itself, not its position, so it skips the lookup Choose makes.
void SelectNumberUI::CallBack_Event(const ItemValue& event_type, const ItemValue& value) {
  const auto code = ItemInt(event_type);
  const auto number = ItemInt(value);
  if (!code || *code != 0 || !number || !mianUI) return;
  ChooseNumber(*number);
}

void SelectNumberUI::Choose(int position) {
  if (position >= 0 && position < PositionCount()) ChooseNumber((*numbers_)[static_cast<size_t>(position)]);
}

void SelectNumberUI::ChooseNumber(int number) {
  if (!mianUI) return;
  mianUI->JumpToIndex(RowFor(number));
  OnClick_Close();
  // Runs last, so a picker opened here appears after this one is hidden.
  ChosenThen();
}

}  // namespace lectio
