#pragma once
// One row of the menu: the entry's name and the menu title as its caption.
#include "screens/select_common/select_grid.hpp"

namespace lectio {

class MenuUIScrollItem : public SelectListRow {
 public:
  enum class EventType : int {
    FontSizeUp = 0,
    FountSizeDown = 1,
    SelectBook = 2,
    Open_BookMarkUI = 3,
    Open_BIBLE_RED = 4
  };

  void Refresh() override;
  // Bound to the row's button.
  void OnClick_();
};

}  // namespace lectio
