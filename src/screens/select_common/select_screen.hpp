#pragma once
// What the pickers and the menu share: a sheet over the reader with a title, a close button and
// a recycling list whose custom event the sheet listens to.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class Label;
class LayoutNode;
class LayoutRoot;
}  // namespace ui
class MainUI;
class UIInfiniteScrollView;

class SelectScreen : public engine::Component {
 public:
  engine::Ref<MainUI> mianUI;
  engine::Ref<UIInfiniteScrollView> scrollView;
  engine::Ref<ui::Label> lbTitle, lbClose;
  // The sheet's layout; laid out as it opens, so the list is filled at its final size.
  engine::Ref<ui::LayoutRoot> layout;
  // The layout leaf the list fills.
  engine::Ref<ui::LayoutNode> listArea;

  // Hides the sheet; bound to its close button, the back key and a tap beside the card.
  void OnClick_Close();
  // Fills the list again as it stands, after its rows changed size.
  virtual void Refill();
  // The position the keyboard or typing found (0-based), or -1.
  int foundPosition() const { return found_; }

  void OnEnable() override;
  // Up, Down (and in a grid Left, Right), PageUp, PageDown, Home and End move the found row;
  // Enter chooses it (the reader's own when none was found).
  void Update() override;

 protected:
  // The sheet's handler on its list's custom event.
  virtual void CallBack_Event(const ItemValue& event_type, const ItemValue& value) = 0;
  // Every fill removes the list's listeners, so this runs after each one.
  void ListenToList();
  // The position the rows mark as the reader's own (the list's shared data): 0-based, or -1.
  void MarkCurrent(int position);
  // Marks `position` as found and brings it to the middle of the view.
  void ShowFound(int position);
  // The positions the list shows (books, chapters or verses); 0 when keys do not move in it.
  virtual int PositionCount() const { return 0; }
  // What Enter does with a position: the screen's choice.
  virtual void Choose(int /*position*/) {}
  int Columns() const;

  int found_ = -1;
  int current_ = -1;
  // Hands the rows what they mark.
  virtual void ApplyMarks();

 private:
  ItemCustomListener listener_;
};

// The chapter and verse pickers: a grid of numbers; a choice moves the reader.
class SelectNumberUI : public SelectScreen {
 public:
  // Fills the grid with the numbers 1 to `itemCount_` from the top, then shows the reader's own
  // number in the middle of the view.
  void SetItemCount(int itemCount_);
  // The same for the given numbers, ascending (the verses a chapter has).
  void SetNumbers(std::vector<int> numbers);
  const std::vector<int>& numbers() const { return *numbers_; }

  void Start() override;

 protected:
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value) override;
  int PositionCount() const override { return static_cast<int>(numbers_->size()); }
  // Moves the reader to the number at `position`; the chapter picker then opens the verse picker.
  void Choose(int position) override;
  void ChooseNumber(int number);
  // After a chapter is chosen: open the next picker (the chapter picker opens the verse picker).
  virtual void ChosenThen() {}
  // The verse-list row of `number` in the chosen book (and chapter).
  virtual int RowFor(int number) const = 0;
  // The reader's own chapter or verse, when the grid shows its book (and chapter); else 0.
  virtual int CurrentNumber() const = 0;
  virtual std::string Title() const = 0;
  void ApplyMarks() override;

 private:
  std::shared_ptr<const std::vector<int>> numbers_ = std::make_shared<const std::vector<int>>();
};

}  // namespace lectio
