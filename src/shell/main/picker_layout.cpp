/*
 * Builds the book, chapter, verse and menu sheets of one reader set as hidden cards with a title
 * bar and a recycling list. The card is measured once and the four sheets share the result; they
 * differ in the screen component and in the row template, a function stored in the list. Chapter
 * and verse pack several number slots into a row, scaled to fit the width. The sheets are tied to
 * the main screen at the end, and the menus to the bookmark lists in a separate call once both
 * orientations exist.
 */
#include "shell/main/picker_layout.hpp"

#include <algorithm>

#include "platform/ui/center_on_child.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/menu/menu_ui.hpp"
#include "screens/menu/menu_ui_scroll_item.hpp"
#include "screens/select_book/select_book_ui.hpp"
#include "screens/select_book/select_book_ui_scroll_item.hpp"
#include "screens/select_chapter/select_chapter_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "shell/main/ui_kit.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::Vec3;
using namespace kit::colors;

// The book rows, menu rows and number slots share this look, so a colour changed here changes in
// the four lists.
constexpr RowLook kRowLook{kCard, kInk, kMuted, kAccent, kOnAccent};

// The card of one sheet: where its list goes, in the sheet's space.
struct SheetFrame {
  int width, height;  // the card
  float centreY;      // card centre above the screen's bottom
  int listWidth, listHeight;
  float listCentreY;  // relative to the card centre
};

constexpr int kMargin = 16;
constexpr int kBannerStrip = 90;  // the banner covers the bottom of the screen
constexpr int kTitleBar = 104;

// In portrait the card is 688 by 1158 with its centre at y = 685, and the list in it is 656 by
// 1022.
SheetFrame FrameFor(bool portrait) {
  const int W = portrait ? 720 : 1280, H = portrait ? 1280 : 720;
  SheetFrame f{};
  f.width = W - 2 * kMargin;
  const int bottom = kBannerStrip + kMargin, top = H - kMargin;
  f.height = top - bottom;
  f.centreY = (top + bottom) * 0.5f;
  f.listWidth = f.width - 2 * kMargin;
  f.listHeight = f.height - kTitleBar - 2 * kMargin;
  // From the card's top edge down past the bar and a margin, then half the list: 579 - 104 - 16 -
  // 511 = -52 in portrait. This leaves one margin below the list as well.
  f.listCentreY = f.height * 0.5f - kTitleBar - kMargin - f.listHeight * 0.5f;
  return f;
}

// A hidden full-height card over a dimmed reader: a title bar with the title and a close button,
// and below it the list of `rowH` rows. The screen component `Screen` goes on the sheet's root.
template <typename Screen>
Screen* BuildSheet(engine::Engine& e, GameObject* set, const std::string& name, const SheetFrame& f, MainUI* ui,
                   int depth, float rowH, engine::Template row) {
  GameObject* root = kit::Object(e, name.c_str(), set, {0, f.centreY, 0});
  kit::AddPanel(root, depth);
  auto* screen = root->AddComponent<Screen>();
  kit::Scrim(e, root, {}, 2600, 2600);
  kit::Rect(e, "Card", root, {}, f.width, f.height, kBand, 28, 1);
  const float barY = f.height * 0.5f - kTitleBar * 0.5f;
  kit::Rect(e, "TitleBar", root, {0, barY, 0}, f.width, kTitleBar, kInk, 28, 1);
  // Square off the bar's lower corners where it meets the list area.
  kit::Rect(e, "TitleBarFoot", root, {0, barY - kTitleBar * 0.25f, 0}, f.width, kTitleBar / 2, kInk, 0, 1);
  const int closeW = 180;
  // Four margins: two left of the title, one between title and button, one right of the button. At
  // a card width of 688 the title gets 444.
  const int titleW = f.width - closeW - 4 * kMargin;
  screen->lbTitle =
      kit::Text(e, "lbTitle", root, {-f.width * 0.5f + 2 * kMargin + titleW * 0.5f, barY, 0}, titleW, 64, 40, kPaper);
  screen->lbTitle->SetAlignment(ui::Label::Alignment::Left);
  screen->lbClose = kit::MakeButton(e, "btClose", root, {f.width * 0.5f - kMargin - closeW * 0.5f, barY, 0}, closeW,
                                    68, "", 30, [screen] { screen->OnClick_Close(); })
                        .label;
  GameObject* listObj = kit::Object(e, "ScrollView", root, {0, f.listCentreY, 0});
  // The list's panel lies one depth above the sheet's, so that the rows show over the card.
  screen->scrollView = AddRecyclingList(e, listObj, depth + 1, f.listWidth, f.listHeight, rowH, std::move(row));
  screen->mianUI = ui;
  root->SetActive(false);
  return screen;
}

// A list row that is one button: its back, a name on the left and a small caption on the right.
struct RowParts {
  GameObject* row;
  ui::Button* button;
  ui::Label *text, *caption;
};
// The whole row takes touches, the gaps around the back included. It carries a drag handler as
// well, so that a drag begun on a row can scroll the list.
RowParts MakeListRow(engine::Engine& e, GameObject* parent, const char* name, int w, int h, int fontSize) {
  RowParts p{};
  p.row = kit::Object(e, name, parent);
  auto* widget = p.row->AddComponent<ui::Widget>();
  widget->SetDimensions(w, h);
  ui::build::Touchable(widget);
  p.row->AddComponent<ui::DragScrollView>();
  p.row->AddComponent<UIInfiniteScrollItem>();
  ui::Sprite* back = kit::Rect(e, "Back", p.row, {}, w - 8, h - 12, kRowLook.back, 20, 0);
  p.button = p.row->AddComponent<ui::Button>();
  p.button->tweenTarget = &back->gameObject();
  const int captionW = std::min(260, w / 3);
  // Five margins: two at either end and one between the labels. A row 656 wide gives the caption
  // 218 and the text 358; in wider rows the caption stops growing at 260.
  const int textW = w - captionW - 5 * kMargin;
  p.text = kit::Text(e, "lbText", p.row, {-w * 0.5f + 2 * kMargin + textW * 0.5f, 0, 0}, textW, h - 24, fontSize, kInk);
  p.text->SetAlignment(ui::Label::Alignment::Left);
  p.caption = kit::Text(e, "lbSelectText", p.row, {w * 0.5f - 2 * kMargin - captionW * 0.5f, 0, 0}, captionW, h - 40,
                        22, kMuted);
  p.caption->SetAlignment(ui::Label::Alignment::Right);
  return p;
}

// The sizes are captured by value, because the template runs after this function has returned.
engine::Template BookRow(int w, int h) {
  return [=](engine::Engine& e, GameObject* parent) {
    RowParts p = MakeListRow(e, parent, "BookRow", w, h, 36);
    auto* item = p.row->AddComponent<SelectBookUIScrollItem>();
    item->lbText = p.text;
    item->lbSelectText = p.caption;
    item->button = p.button;
    item->look = kRowLook;
    p.button->onClick.push_back([item] { item->OnClick_SelectBook(); });
    return p.row;
  };
}

engine::Template MenuRow(int w, int h) {
  return [=](engine::Engine& e, GameObject* parent) {
    RowParts p = MakeListRow(e, parent, "MenuRow", w, h, 38);
    auto* item = p.row->AddComponent<MenuUIScrollItem>();
    item->lbText = p.text;
    item->lbSelectText = p.caption;
    item->button = p.button;
    item->look = kRowLook;
    p.button->onClick.push_back([item] { item->OnClick_(); });
    return p.row;
  };
}

// One numbered slot: a square button with the number and the select caption below it.
template <typename Slot>
engine::Template NumberSlot() {
  return [](engine::Engine& e, GameObject* parent) {
    // A slot is 24 smaller than the spacing, which is the space left between neighbours before
    // scaling.
    constexpr int kSide = static_cast<int>(SelectGridRow::kSlotSpacing) - 24;
    auto parts = kit::MakeButton(e, "Slot", parent, {}, kSide, kSide, "", 64, {}, kRowLook.back, kRowLook.ink);
    // The number moves up and its label shrinks to make room for the caption: it ends 44 above the
    // slot's bottom, and the caption spans 9 to 39 above it.
    parts.label->gameObject().SetLocalPosition({0, 14, 0});
    parts.label->SetHeight(kSide - 60);
    parts.object->AddComponent<ui::DragScrollView>();
    auto* slot = parts.object->AddComponent<Slot>();
    slot->lbText = parts.label;
    slot->lbSelectText = kit::Text(e, "lbSelectText", parts.object, {0, -kSide * 0.5f + 24, 0}, kSide - 16, 30, 20, kMuted);
    slot->button = parts.button;
    slot->look = kRowLook;
    parts.button->onClick.push_back([slot] { slot->OnClick_Select(); });
    return parts.object;
  };
}

// One grid row: the slots stand `kSlotSpacing` apart under a grid scaled to the list's width.
template <typename Row, typename Slot>
engine::Template GridRow(int w, float h, int columns, float scale) {
  return [=](engine::Engine& e, GameObject* parent) {
    GameObject* row = kit::Object(e, "GridRow", parent);
    auto* widget = row->AddComponent<ui::Widget>();
    widget->SetDimensions(w, static_cast<int>(h));
    ui::build::Touchable(widget);
    row->AddComponent<ui::DragScrollView>();
    row->AddComponent<UIInfiniteScrollItem>();
    // The distance from the first slot's centre to the last one's, after scaling. Starting the
    // grid half of it to the left centres the row: with 5 columns the third slot stands in the
    // middle.
    const float span = SelectGridRow::kSlotSpacing * static_cast<float>(columns - 1) * scale;
    GameObject* grid = kit::Object(e, "itemGrid", row, {-span * 0.5f, 0, 0});
    // The scale sits on the grid, so slots and gaps shrink together and the slot template needs no
    // sizes.
    grid->SetLocalScale({scale, scale, 1});
    auto* r = row->AddComponent<Row>();
    r->itemGrid = grid;
    r->itemPrefab = NumberSlot<Slot>();
    return row;
  };
}

template <typename Screen, typename Row, typename Slot>
Screen* BuildNumberPicker(engine::Engine& e, GameObject* set, const std::string& name, const SheetFrame& f,
                          int columns, MainUI* ui, int depth) {
  // Slots shrink to fit but are not enlarged: a row needing twice the list's width gives a scale
  // of 0.5, and one that fits keeps 1. The row height takes the same scale, so the spacing matches
  // in both directions.
  const float scale = std::min(1.0f, static_cast<float>(f.listWidth) / (SelectGridRow::kSlotSpacing * columns));
  const float rowH = SelectGridRow::kSlotSpacing * scale;
  auto* screen =
      BuildSheet<Screen>(e, set, name, f, ui, depth, rowH, GridRow<Row, Slot>(f.listWidth, rowH, columns, scale));
  // The shared sheet builder knows nothing of columns, so the number of slots in a row is set
  // here.
  screen->scrollView->maxPerLine = columns;
  return screen;
}

}  // namespace

UIInfiniteScrollView* AddRecyclingList(engine::Engine& e, GameObject* obj, int depth, int width, int height,
                                       float rowHeight, engine::Template row) {
  kit::AddClipPanel(obj, depth, width, height);
  auto* scroll = obj->AddComponent<ui::ScrollView>();
  scroll->movement = ui::ScrollView::Movement::Vertical;
  // A list that fits stays put instead of being dragged away from its top.
  scroll->disableDragIfFits = true;
  GameObject* tableObj = kit::Object(e, "Table", obj);
  auto* table = tableObj->AddComponent<ui::Table>();
  // One column even for the number grids, because a table entry is a whole row and the row lays
  // out its own slots.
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

// `ui` must not be null, since the four screens are stored in it at the end.
PickerSheets BuildPickerSheets(engine::Engine& e, GameObject* set, bool portrait, MainUI* ui, int depth) {
  const SheetFrame f = FrameFor(portrait);
  const int columns = portrait ? kGridColumnsPortrait : kGridColumnsLandscape;
  const std::string prefix = portrait ? "MainUI_VER_" : "MainUI_HOR_";
  PickerSheets out;

  // The row height is given twice, to the list and to the template; change both together, here and
  // for the menu.
  auto* book = BuildSheet<SelectBookUI>(e, set, prefix + "select", f, ui, depth, 100, BookRow(f.listWidth, 100));
  auto* chapter = BuildNumberPicker<SelectChapterUI, SelectChapterUIScrollInven, SelectChapterUIScrollItem>(
      e, set, prefix + "chapter", f, columns, ui, depth);
  auto* verse = BuildNumberPicker<SelectVerseUI, SelectVerseUIScrollBag, SelectVerseUIScrollItem>(
      e, set, prefix + "verse", f, columns, ui, depth);
  auto* menu = BuildSheet<MenuUI>(e, set, prefix + "menus", f, ui, depth, 120, MenuRow(f.listWidth, 120));
  ui->selectBookUI = book;
  ui->selectChapterUI = chapter;
  ui->selectVerseUI = verse;
  ui->menuUI = menu;
  out.book = &book->gameObject();
  out.chapter = &chapter->gameObject();
  out.verse = &verse->gameObject();
  out.menu = &menu->gameObject();
  return out;
}

// Both menus get both lists, so this must run after the two reader sets are built. A null menu
// object, or one without the menu component, is skipped; a null bookmark object leaves a null
// link.
void LinkBookMarkLists(GameObject* menuA, GameObject* menuB, GameObject* bookmarkPortrait,
                       GameObject* bookmarkLandscape) {
  for (GameObject* m : {menuA, menuB}) {
    if (auto* menu = m ? m->GetComponent<MenuUI>() : nullptr) {
      menu->BookMarkUI_V = bookmarkPortrait ? bookmarkPortrait->GetComponent<BookMarkUI>() : nullptr;
      menu->BookMarkUI_H = bookmarkLandscape ? bookmarkLandscape->GetComponent<BookMarkUI>() : nullptr;
    }
  }
}

}  // namespace lectio
