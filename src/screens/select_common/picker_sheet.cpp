#include "screens/select_common/picker_sheet.hpp"

#include "platform/ui/table.hpp"

namespace lectio {

using engine::GameObject;

namespace picker {

// A recycling list on `obj`: a clipping panel of `width` x `height` with a vertical drag-scrolled
// panel, and a table below it that parents the rows of `rowHeight`.
UIInfiniteScrollView* AddRecyclingList(engine::Engine& e, GameObject* obj, int depth, int width, int height,
                                       float rowHeight, engine::Template row) {
  kit::AddClipPanel(obj, depth, width, height);
  auto* scroll = obj->AddComponent<ui::ScrollView>();
  scroll->movement = ui::ScrollView::Movement::Vertical;
  // A list that fits stays put instead of being dragged away from its top.
  scroll->disableDragIfFits = true;
  GameObject* tableObj = kit::Object(e, "Table", obj);
  auto* table = tableObj->AddComponent<ui::Table>();
  table->columns = 1;
  table->pivot = ui::Pivot::Top;
  auto* list = obj->AddComponent<UIInfiniteScrollView>();
  list->table = table;
  list->draggablePanel = scroll;
  list->movement = ui::ScrollView::Movement::Vertical;
  list->itemWidth = static_cast<float>(width);
  list->itemHeight = rowHeight;
  list->itemPrefab = std::move(row);
  return list;
}

RowParts MakeListRow(engine::Engine& e, GameObject* parent, const char* name, const ListShape& shape, int fontSize) {
  const int w = static_cast<int>(shape.width), h = static_cast<int>(shape.rowHeight);
  RowParts p{};
  p.row = kit::Object(e, name, parent);
  auto* widget = p.row->AddComponent<ui::Widget>();
  widget->SetDimensions(w, h);
  ui::build::Touchable(widget);
  p.row->AddComponent<ui::DragScrollView>();
  p.row->AddComponent<UIInfiniteScrollItem>();
  ui::Sprite* back = kit::Rect(e, "Back", p.row, {}, w - 8, h - 12, kRowLook.back, kit::radius.row, 0);
  p.button = p.row->AddComponent<ui::Button>();
  p.button->tweenTarget = &back->gameObject();
  p.button->shadeFromDefault = true;  // the current row is dark: hover shades each row its own way
  // The row is a row of the name and the caption on its back: the name takes what the caption
  // leaves. The list places the row; its content is laid out once, at the width it was made for.
  const int captionW = std::min(260, w / 3);
  ui::LayoutNode* content =
      ui::build::Node(widget, ui::LayoutKind::Row)->Spacing(kMargin)->Pad({2 * kMargin, 0, 2 * kMargin, 0});
  p.text = kit::Text(e, "lbText", p.row, {}, w, h - 24, fontSize, kInk);
  p.text->SetAlignment(ui::Label::Alignment::Left);
  ui::LayoutNode* text =
      ui::build::Node(p.text)->Stretch(1)->FixedHeight(static_cast<float>(h - 24))->Cross(ui::LayoutAlign::Center);
  text->measureText = false;  // a long name shrinks its font, never the caption
  p.caption = kit::Text(e, "lbSelectText", p.row, {}, captionW, h - 40, kit::type.fine, kMuted);
  p.caption->SetAlignment(ui::Label::Alignment::Right);
  ui::build::Node(p.caption)
      ->Fixed(static_cast<float>(captionW), static_cast<float>(h - 40))
      ->Cross(ui::LayoutAlign::Center);
  content->Arrange({-w * 0.5f, -h * 0.5f, static_cast<float>(w), static_cast<float>(h)});
  return p;
}

}  // namespace picker

}  // namespace lectio
