#pragma once
// One row of the book picker: the book's name and the select caption.
#include "platform/engine/game_object.hpp"
#include "screens/select_common/select_grid.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class Button;
class Label;
}  // namespace ui
class UIInfiniteScrollItem;

class SelectBookUIScrollItem : public engine::Component {
 public:
  enum class EventType : int { FontSizeUp = 0, FountSizeDown = 1, SelectBook = 2 };

  engine::Ref<ui::Label> lbText;
  engine::Ref<ui::Label> lbSelectText;
  engine::Ref<UIInfiniteScrollItem> thisScrollItem;

  engine::Ref<ui::Button> button;
  RowLook look{};

  void Start() override;
  void Refresh();
  // Sends (SelectBook, the verse-list row of chapter 1, verse 1); bound to the row's button.
  void OnClick_SelectBook();

 private:
  ItemNotifyCallback listener_;
};

}  // namespace lectio
