#pragma once
// One row of the book picker: the book's name and the select caption.
#include "screens/select_common/select_grid.hpp"

namespace lectio {

class SelectBookUIScrollItem : public SelectListRow {
 public:
  enum class EventType : int { FontSizeUp = 0, FountSizeDown = 1, SelectBook = 2 };

  void Refresh() override;
  // Sends (SelectBook, the verse-list row of chapter 1, verse 1); bound to the row's button.
  void OnClick_SelectBook();
};

}  // namespace lectio
