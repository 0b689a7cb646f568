#pragma once
// The verse picker: the verse numbers of the reader's chapter as a grid; a choice moves the
// reader to that verse.
#include "screens/select_common/select_grid.hpp"
#include "screens/select_common/select_screen.hpp"

namespace lectio {

class SelectVerseUI : public SelectNumberUI {
 public:
  int _b = 1, _c = 1;

  void SetBookIndex(int index) { _b = index; }
  void SetChapterIndex(int index) { _c = index; }
  // Shows the picker with the verses chapter `c` of book `b` has, each under its own number.
  void Open(int b, int c);

 protected:
  int RowFor(int number) const override;
  int CurrentNumber() const override;
  std::string Title() const override;
};

// One grid row of verse numbers.
class SelectVerseUIScrollBag : public SelectGridRow {
 public:
  enum class EventType : int { Select = 0 };
};

// One verse number.
class SelectVerseUIScrollItem : public SelectGridSlot {};

}  // namespace lectio
