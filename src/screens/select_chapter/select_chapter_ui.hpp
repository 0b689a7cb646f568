#pragma once
// The chapter picker: the chapter numbers of the reader's book as a grid; a choice moves the
// reader to verse 1 of that chapter and opens the verse picker (closing it stays at verse 1).
#include "screens/select_common/select_grid.hpp"
#include "screens/select_common/select_screen.hpp"

namespace lectio {

class SelectChapterUI : public SelectNumberUI {
 public:
  int _b = 1;

  void SetBookIndex(int index) { _b = index; }
  // Shows the picker with the chapters of book `b`.
  void Open(int b);

 protected:
  int RowFor(int number) const override;
  int CurrentNumber() const override;
  std::string Title() const override;
  void ChosenThen() override;
};

// One grid row of chapter numbers.
class SelectChapterUIScrollInven : public SelectGridRow {
 public:
  enum class EventType : int { Select = 0 };
};

// One chapter number.
class SelectChapterUIScrollItem : public SelectGridSlot {};

}  // namespace lectio
