#pragma once
// The sheets that open over a main reader screen (the book, chapter and verse pickers, sheets over
// the whole reader, and the menu, a card), each with a title bar, a close button and its
// recycling list, and the rows their lists are made of.
#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/ui_build.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/select_common/select_grid.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {

class MainUI;

// Columns of the chapter and verse grids.
inline constexpr int kGridColumnsPortrait = 5;
inline constexpr int kGridColumnsLandscape = 8;

namespace picker {

using namespace kit::colors;

inline constexpr RowLook kRowLook{kCard, kInk, kMuted, kAccent, kOnAccent};

inline constexpr int kMargin = 16;
inline constexpr int kTitleBar = 104;

// A recycling list on `obj`: a clipping panel of `width` x `height` with a vertical drag-scrolled
// panel, and a table below it that parents the rows of `rowHeight`.
UIInfiniteScrollView* AddRecyclingList(engine::Engine& e, engine::GameObject* obj, int depth, int width, int height,
                                       float rowHeight, engine::Template row);

// What a list's row templates build from: the width the layout gave the list and, for a grid,
// its columns. Rows are made again when it changes.
struct ListShape {
  float width = 600;
  int columns = 0;  // 0: a plain list of rows `rowHeight` high
  float rowHeight = 100;

  // A grid's slots stand kSlotSpacing apart under a grid scaled to fit the columns in.
  float GridScale() const {
    return std::min(1.0f, width / (SelectGridRow::kSlotSpacing * static_cast<float>(std::max(columns, 1))));
  }
  float RowHeight() const { return columns > 0 ? SelectGridRow::kSlotSpacing * GridScale() : rowHeight; }
};
using Shape = std::shared_ptr<ListShape>;

// A hidden modal card: a title bar with the title and a close button, and below it the list.
// `Full` makes it a sheet over the whole reader above the banner; `Centre` a card as large as its
// content over the dimmed reader. The back key, a tap beside the card and the close button hide
// it. The screen component `Screen` goes on the card's root.
template <typename Screen>
Screen* BuildSheet(engine::Engine& e, engine::GameObject* set, const std::string& name, MainUI* ui, int depth,
                   const Shape& shape, engine::Template row,
                   ui::build::CardPlacement placement = ui::build::CardPlacement::Full) {
  ui::build::CardStyle style;
  // A sheet covers the whole reader above the banner, so nothing around it is dimmed (blending
  // the whole window would cost more than the rest of the frame); a card is dimmed around.
  const bool full = placement == ui::build::CardPlacement::Full;
  style.scrim = full ? engine::Color{0, 0, 0, 0} : kScrim;
  style.fill = kBand;
  style.placement = placement;
  style.minSize = {std::min(640.0f, shape->width), 0};
  style.margin = full ? 0 : kMargin;
  style.radius = full ? 0 : kit::radius.card;
  const float barRadius = style.radius;
  style.padding = 0;
  style.spacing = 0;
  ui::build::CardParts card = ui::build::ModalCard(e, name.c_str(), set, depth, style);
  auto* screen = card.screen->AddComponent<Screen>();
  card.modal->onBack = [screen] { screen->OnClick_Close(); };
  screen->layout = card.screen->GetComponentInChildren<ui::LayoutRoot>(true);
  engine::GameObject* cardObj = &card.card->gameObject();

  // Title bar: dark, rounded like the card at the top, square where the list begins.
  engine::GameObject* bar = &ui::build::Stack(e, "TitleBar", cardObj)->FixedHeight(kTitleBar)->gameObject();
  ui::build::Node(kit::Rect(e, "Back", bar, {}, 4, 4, kStrip, barRadius, 1));
  engine::GameObject* foot = &ui::build::Column(e, "Foot", bar)->gameObject();
  ui::build::Spacer(e, foot);
  ui::build::Node(kit::Rect(e, "Square", foot, {}, 4, 4, kStrip, 0, 1))->FixedHeight(kTitleBar / 2.0f);
  engine::GameObject* caption =
      &ui::build::Row(e, "Caption", bar, kMargin)->Pad({2 * kMargin, 18, kMargin, 18})->gameObject();
  screen->lbTitle = kit::Text(e, "lbTitle", caption, {}, 300, kit::height.bar, kit::type.heading, kOnStrip);
  screen->lbTitle->SetAlignment(ui::Label::Alignment::Left);
  ui::build::Node(screen->lbTitle.get())->Stretch(1);
  screen->lbClose = kit::MakeButton(e, "btClose", caption, {}, 180, kit::height.raised, "", kit::type.label, [screen] {
                      screen->OnClick_Close();
                    }).label;

  // The list fills the rest: a scroll container whose view (the list's own object) it clips to
  // its rectangle; the list then makes its rows for the width it got.
  engine::GameObject* frame = &ui::build::Column(e, "ListFrame", cardObj)->Pad(kMargin)->Stretch(1)->gameObject();
  ui::LayoutNode* area = ui::build::Node(kit::Object(e, "ListArea", frame), ui::LayoutKind::Scroll)->Stretch(1);
  screen->listArea = area;
  engine::GameObject* listObj = kit::Object(e, "ScrollView", &area->gameObject());
  UIInfiniteScrollView* list =
      AddRecyclingList(e, listObj, depth + 1, static_cast<int>(shape->width), 400, shape->RowHeight(), std::move(row));
  screen->scrollView = list;
  screen->mianUI = ui;
  engine::Ref<Screen> self(screen);
  area->OnResized([self, shape](engine::Vec2 size) {
    if (!self || !self->scrollView) return;
    UIInfiniteScrollView* l = self->scrollView.get();
    shape->width = size.x;
    l->itemWidth = size.x;
    l->itemHeight = shape->RowHeight();
    l->resetItemOffset();
    self->Refill();
  });
  return screen;
}

// A list row that is one button: its back, a name on the left and a small caption on the right.
struct RowParts {
  engine::GameObject* row;
  ui::Button* button;
  ui::Label *text, *caption;
};
RowParts MakeListRow(engine::Engine& e, engine::GameObject* parent, const char* name, const ListShape& shape,
                     int fontSize);

// A row of the book picker or the menu whose button calls the row's `onClick`.
template <typename Item, void (Item::*onClick)()>
engine::Template NamedRow(Shape shape, const char* name, int fontSize) {
  return [shape, name, fontSize](engine::Engine& e, engine::GameObject* parent) {
    RowParts p = MakeListRow(e, parent, name, *shape, fontSize);
    auto* item = p.row->AddComponent<Item>();
    item->lbText = p.text;
    item->lbSelectText = p.caption;
    item->button = p.button;
    item->look = kRowLook;
    p.button->onClick.push_back([item] { (item->*onClick)(); });
    return p.row;
  };
}

// One numbered slot: a square button, a column of the number and the select caption below it.
template <typename Slot>
engine::Template NumberSlot() {
  return [](engine::Engine& e, engine::GameObject* parent) {
    constexpr int kSide = static_cast<int>(SelectGridRow::kSlotSide);
    auto parts =
        kit::MakeButton(e, "Slot", parent, {}, kSide, kSide, "", kit::type.numeral, {}, kRowLook.back, kRowLook.ink);
    parts.sprite->cornerRadius = kit::radius.card;
    parts.node->kind = ui::LayoutKind::Column;
    parts.node->Spacing(5)->Pad({4, 16, 4, 9})->Cross(ui::LayoutAlign::Center);
    ui::build::Node(parts.label)->Stretch(1);
    parts.object->AddComponent<ui::DragScrollView>();
    auto* slot = parts.object->AddComponent<Slot>();
    slot->lbText = parts.label;
    slot->lbSelectText = kit::Text(e, "lbSelectText", parts.object, {}, kSide - 16, 30, kit::type.tiny, kMuted);
    ui::build::Node(slot->lbSelectText.get())->FixedHeight(30)->Max(kSide - 16, -1);
    slot->button = parts.button;
    slot->look = kRowLook;
    parts.button->onClick.push_back([slot] { slot->OnClick_Select(); });
    return parts.object;
  };
}

// One grid row: a row of cells kSlotSpacing apart (the slots, made as the row gets its data
// row), under a grid scaled to the list's width.
template <typename Row, typename Slot>
engine::Template GridRow(Shape shape) {
  return [shape](engine::Engine& e, engine::GameObject* parent) {
    const float scale = shape->GridScale();
    engine::GameObject* row = kit::Object(e, "GridRow", parent);
    auto* widget = row->AddComponent<ui::Widget>();
    widget->SetDimensions(static_cast<int>(shape->width), static_cast<int>(shape->RowHeight()));
    ui::build::Touchable(widget);
    row->AddComponent<ui::DragScrollView>();
    row->AddComponent<UIInfiniteScrollItem>();
    engine::GameObject* grid = kit::Object(e, "itemGrid", row);
    grid->SetLocalScale({scale, scale, 1});
    constexpr float kGap = SelectGridRow::kSlotSpacing - SelectGridRow::kSlotSide;
    ui::build::Node(grid, ui::LayoutKind::Row)->Spacing(kGap)->Pad({kGap * 0.5f, 0, 0, 0});
    auto* r = row->AddComponent<Row>();
    r->itemGrid = grid;
    r->itemPrefab = NumberSlot<Slot>();
    return row;
  };
}

template <typename Screen, typename Row, typename Slot>
Screen* BuildNumberPicker(engine::Engine& e, engine::GameObject* set, const std::string& name, int columns, MainUI* ui,
                          int depth) {
  auto shape = std::make_shared<ListShape>();
  shape->columns = columns;
  auto* screen = BuildSheet<Screen>(e, set, name, ui, depth, shape, GridRow<Row, Slot>(shape));
  screen->scrollView->maxPerLine = columns;
  return screen;
}

template <typename Screen>
Screen* BuildRowSheet(engine::Engine& e, engine::GameObject* set, const std::string& name, MainUI* ui, int depth,
                      float rowHeight, engine::Template (*row)(Shape),
                      ui::build::CardPlacement placement = ui::build::CardPlacement::Full) {
  auto shape = std::make_shared<ListShape>();
  shape->rowHeight = rowHeight;
  return BuildSheet<Screen>(e, set, name, ui, depth, shape, row(shape), placement);
}

}  // namespace picker

}  // namespace lectio
