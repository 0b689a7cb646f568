#pragma once
// What the pickers and the menu share: a sheet over the reader with a title, a close button and
// a recycling list whose custom event the sheet listens to.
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

 private:
  void ApplyMarks();
  int current_ = -1;
  ItemCustomListener listener_;
};

// The chapter and verse pickers: a grid of numbers 1 to count; a choice moves the reader.
class SelectNumberUI : public SelectScreen {
 public:
  // Fills the grid with `itemCount_` numbers from the top, then shows the reader's own number in
  // the middle of the view.
  void SetItemCount(int itemCount_);

  void Start() override;

 protected:
  void CallBack_Event(const ItemValue& event_type, const ItemValue& value) override;
  int PositionCount() const override { return count_; }
  // Moves the reader to number position + 1; the chapter picker then opens the verse picker.
  void Choose(int position) override;
  // After a chapter is chosen: open the next picker (the chapter picker opens the verse picker).
  virtual void ChosenThen() {}
  // The verse-list row of `number` in the chosen book (and chapter).
  virtual int RowFor(int number) const = 0;
  // The reader's own chapter or verse, when the grid shows its book (and chapter); else 0.
  virtual int CurrentNumber() const = 0;
  virtual std::string Title() const = 0;

 private:
  int count_ = 0;
};

}  // namespace lectio
