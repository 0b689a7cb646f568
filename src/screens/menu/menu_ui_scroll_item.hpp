#pragma once
// One row of the menu: the entry's name and the menu title as its caption.
#include "platform/engine/game_object.hpp"
#include "screens/select_common/select_grid.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class Button;
class Label;
}  // namespace ui
class UIInfiniteScrollItem;

class MenuUIScrollItem : public engine::Component {
 public:
  enum class EventType : int { FontSizeUp = 0, FountSizeDown = 1, SelectBook = 2, Open_BookMarkUI = 3, Open_BIBLE_RED = 4 };

  engine::Ref<ui::Label> lbText;
  engine::Ref<ui::Label> lbSelectText;
  engine::Ref<UIInfiniteScrollItem> thisScrollItem;

  engine::Ref<ui::Button> button;
  RowLook look{};

  void Start() override;
  void Refresh();
  // Bound to the row's button.
  void OnClick_();

 private:
  ItemNotifyCallback listener_;
};

}  // namespace lectio
