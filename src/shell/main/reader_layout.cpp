/*
 * Builds the reader screen of one orientation in code and wires it to its MainUI. BuildReaderSet
 * takes its measures from GeometryFor, creates the set object with MainUI on it, then adds the
 * header, the reading surface, the verse pager, the chapter view, the navigation bar and the
 * sub-screens. Parts are handed over by storing them in MainUI's fields, and the button handlers
 * call back into it through a captured pointer. The pager receives a row template instead of
 * finished rows, while the picker and menu screens made here are plain cards with a title and a
 * close button.
 */
#include "shell/main/reader_layout.hpp"

#include "platform/ui/collider.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table.hpp"
#include "platform/ui/center_on_child.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/text_ui/text_on_click.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "shell/main/page_screens.hpp"
#include "shell/main/setting_layout.hpp"
#include "shell/main/ui_kit.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::Vec3;
using kit::colors::kAccent;
using kit::colors::kBand;
using kit::colors::kCard;
using kit::colors::kInk;
using kit::colors::kMuted;
using kit::colors::kPaper;

// Reference layout of one orientation; y grows upwards from the bottom of the screen.
struct Geometry {
  int width, height;
  int textWidth;       // verse and chapter text
  int viewHeight;      // reading area before the banner strip is taken off
  // With viewHeight this gives the edges: in portrait 660 ± 510 runs from 150 to 1170, just below
  // the header band, which starts at 1180.
  float viewCentreY;   // centre of the reading area
  // The band's height is derived from this as twice the distance to the top of the screen, (1280 -
  // 1230) * 2 = 100 in portrait, so moving the centre also changes the height.
  float headerY;       // centre of the header band
  float captionY;      // position caption
  float navY;          // navigation bar
};

// The values are positional, so adding or reordering a field of Geometry means changing both rows
// here.
Geometry GeometryFor(bool portrait) {
  // The reading area, caption and (portrait) navigation bar move up by the banner strip at start.
  if (portrait) return {720, 1280, 592, 1020, 660, 1230, 125, 55};
  return {1280, 720, 1020, 490, 360, 680, 535, 135};
}

// The verse pager's row: the sizing widget, the list's row component, the screen's row component
// and the verse label that forwards drags to the pager.
engine::Template VerseRow(int width, int height, int textWidth) {
  // Captures the sizes by value, because the template can run after VerseRow has returned.
  return [=](engine::Engine& e, GameObject* parent) {
    GameObject* row = kit::Object(e, "VerseRow", parent);
    auto* widget = row->AddComponent<ui::Widget>();
    widget->SetDimensions(width, height);
    row->AddComponent<ui::BoxCollider>();
    row->AddComponent<ui::DragScrollView>();
    // Has to be on the row before the label's Text_OnClick is set up below, which fetches it with
    // GetComponent.
    row->AddComponent<UIInfiniteScrollItem>();
    // Every row is exactly one view high, so a long verse has to shrink to fit instead of making
    // its row taller.
    ui::Label* text = kit::Text(e, "lbText", row, {}, textWidth, height, 50, kInk, {}, ui::Label::Overflow::ShrinkContent, 3);
    text->SetAlignment(ui::Label::Alignment::Left);
    text->SetLineSpacing(10);
    text->gameObject().AddComponent<ui::BoxCollider>();
    text->gameObject().AddComponent<ui::DragScrollView>();
    // The label has its own collider and takes the tap, so it must know which list row it belongs
    // to. The chapter label has no row and is given the TextUI instead.
    text->gameObject().AddComponent<Text_OnClick>()->infiScrollItem = row->GetComponent<UIInfiniteScrollItem>();
    auto* item = row->AddComponent<MainUIScrollItem>();
    item->lbText = text;
    return row;
  };
}

}  // namespace

// The card is at least 560 wide and has no minimum height. Closing only deactivates the screen, so
// the same object can be opened again.
GameObject* BuildPlaceholderScreen(engine::Engine& e, GameObject* parent, const char* name, const std::string& title,
                                   int depth) {
  auto card = kit::SubScreen(e, name, parent, depth);
  card.card->Min(560, 0);
  GameObject* content = &card.card->gameObject();
  kit::Node(kit::Text(e, "lbTitle", content, {}, 480, 70, 40, kInk, "[b]" + title + "[/b]"));
  // A copy of the pointer for the handler: `card` is a local and is gone by the time the button is
  // clicked.
  GameObject* screen = card.screen;
  kit::MakeButton(e, "btClose", content, {}, 240, 80, DBBibleManagerStrings::GetClose_OfSelectUI(), 32,
                  [screen] { screen->SetActive(false); })
      .node->Cross(ui::LayoutAlign::Center);
  return screen;
}

// The set and its MainUI come first, because everything after them hangs under `set` or writes
// into `ui`. The caller gets plain pointers to objects that live in the scene under `root`.
ReaderSet BuildReaderSet(engine::Engine& e, GameObject* root, bool portrait, TextUI* textUI) {
  const Geometry g = GeometryFor(portrait);
  const float W = static_cast<float>(g.width), H = static_cast<float>(g.height);
  ReaderSet out;
  GameObject* set = kit::Object(e, portrait ? "MainUI_VER" : "MainUI_HOR", root);
  out.set = set;
  // The set draws at 1, the two clip panels inside it at 2, and the sub-screens start at 10 so
  // that they cover both.
  kit::AddPanel(set, 1);
  // The button handlers below capture this raw pointer. The buttons sit under the same object that
  // carries MainUI, so keep them there or the pointer may outlive its target.
  auto* ui = set->AddComponent<MainUI>();
  out.mainUI = ui;
  ui->isVerticalMode = portrait;
  ui->textUI = textUI;

  // The page colour is the window's clear colour (kit::colors::kPaper); a full-screen sprite
  // here would only paint every pixel twice.

  // Header: book, chapter and verse pickers, then menu, search and settings.
  kit::Rect(e, "Header", set, {0, g.headerY, 0}, g.width, static_cast<int>(H - g.headerY) * 2, kBand);
  // Header positions: book, chapter, verse, then (landscape) search and settings, then menu.
  struct HeaderSlot {
    float x;
    int w;
  };
  // Neighbours are placed with narrow gaps: in portrait the book button covers -345 to -75,
  // chapter -65 to 95, verse 105 to 265 and the menu button 277 to 353, with the screen edge at
  // 360. Widening one means moving the others.
  const HeaderSlot book = portrait ? HeaderSlot{-210, 270} : HeaderSlot{-480, 300};
  const HeaderSlot chapter = portrait ? HeaderSlot{15, 160} : HeaderSlot{-230, 180};
  const HeaderSlot verse = portrait ? HeaderSlot{185, 160} : HeaderSlot{-40, 180};
  const int bh = portrait ? 76 : 64;
  auto bookBt = kit::MakeButton(e, "btBook", set, {book.x, g.headerY, 0}, book.w, bh, "", 36,
                                [ui] { ui->OnClick_OpenSelectBookUI(); }, kCard, kInk);
  auto chapterBt = kit::MakeButton(e, "btChapter", set, {chapter.x, g.headerY, 0}, chapter.w, bh, "", 30,
                                   [ui] { ui->OnClick_OpenSelectChapterUI(); }, kCard, kInk);
  auto verseBt = kit::MakeButton(e, "btVerse", set, {verse.x, g.headerY, 0}, verse.w, bh, "", 30,
                                 [ui] { ui->OnClick_OpenSelectVerseUI(); }, kCard, kInk);
  ui->lbBook = bookBt.label;
  ui->lbChapter = chapterBt.label;
  ui->lbVerse = verseBt.label;
  ui->lbBook->SetText(" ");
  kit::MakeButton(e, "btMenu", set, {portrait ? 315.f : 595.f, g.headerY, 0}, 76, bh, "≡", 44,
                  [ui] { ui->OnClick_OpenMenuUI(); });
  // Only landscape has room for these two: its verse button ends at 50 and its menu button starts
  // at 557.
  if (!portrait) {
    kit::MakeButton(e, "btSearch", set, {265, g.headerY, 0}, 180, bh, DBBibleManagerStrings::GetTitle_OfSearchUI(), 28,
                    [ui] { ui->OnClick_OpenSearchUI(); });
    kit::MakeButton(e, "btSetting", set, {455, g.headerY, 0}, 180, bh, DBBibleManagerStrings::GetTitle_OfSettingUI(), 28,
                    [ui] { ui->OnClick_OpenSetting(); });
  }
  ui->lbCurPagePerAllPages = kit::Text(e, "lbCurPagePerAllPages", set, {0, g.captionY, 0}, g.width - 40, 44, 24, kMuted);

  // The reading surface behind both views; start-up shortens it from below by the banner strip.
  ui::Sprite* surface = kit::Rect(e, "ChapterMode_ContentBG", set, {0, g.viewCentreY + g.viewHeight * 0.5f, 0},
                                  g.width - 24, g.viewHeight, kCard, 24, 0);
  // The y passed above is therefore the top edge, 660 + 510 = 1170 in portrait, and a smaller
  // height pulls up the bottom edge alone.
  surface->SetPivot(ui::Pivot::Top);
  ui->ChapterMode_ContentBG = surface;

  // Verse pager: exactly one row shows; the parent is moved up to free the banner strip.
  GameObject* verseMode = kit::Object(e, "VerseMode", set, {0, g.viewCentreY, 0});
  ui->VerseMode = verseMode;
  GameObject* listParent = kit::Object(e, "Contents_ScrollView_Parent", verseMode);
  ui->Contents_ScrollView_Parent = listParent;
  GameObject* listObj = kit::Object(e, "ScrollView", listParent);
  // The clip is one unit taller than a row. Its width of 1100 exceeds the 720 of the portrait
  // screen, and it is the narrower textWidth that keeps the words visible.
  kit::AddClipPanel(listObj, 2, 1100, g.viewHeight + 1);
  auto* scroll = listObj->AddComponent<ui::ScrollView>();
  scroll->movement = ui::ScrollView::Movement::Vertical;
  // Differs only in case from `scrollView`, set further down: this field holds the plain scroll
  // component, the other the infinite list that uses it.
  ui->ScrollView = scroll;
  // Rows span the whole clip width, so aligning the content's top-left with the view's keeps
  // them centred.
  constexpr int kListWidth = 1100;
  GameObject* table = kit::Object(e, "Table", listObj);
  auto* grid = table->AddComponent<ui::Table>();
  grid->columns = 1;
  grid->pivot = ui::Pivot::Top;
  auto* centring = table->AddComponent<ui::CenterOnChild>();
  auto* list = listObj->AddComponent<UIInfiniteScrollView>();
  list->table = grid;
  list->centOnChild = centring;
  list->draggablePanel = scroll;
  list->movement = ListMovement::Vertical;
  // The list's item size and the size VerseRow builds with must agree, or the spacing no longer
  // matches the rows: 1100 by 1020 in portrait, 1100 by 490 in landscape.
  list->itemWidth = kListWidth;
  list->itemHeight = static_cast<float>(g.viewHeight);
  list->itemPrefab = VerseRow(kListWidth, g.viewHeight, g.textWidth);
  ui->scrollView = list;

  // Chapter view: the whole chapter in its own drag-scrolled panel.
  GameObject* chapterMode = kit::Object(e, "ChapterMode", set, {0, g.viewCentreY, 0});
  ui->ChapterMode = chapterMode;
  const float top = g.viewHeight * 0.5f;
  ui->ChapterMode_ScrollBar_BG =
      kit::Rect(e, "ChapterMode_ScrollBar_BG", chapterMode, {W * 0.5f - 16, top - 20, 0}, 6, g.viewHeight - 40, kBand, 3, 1);
  ui->ChapterMode_ScrollBar_BG->SetPivot(ui::Pivot::Top);
  // The thumb starts with the same place and size as the track, covering it completely until its
  // height or position is changed.
  ui->ChapterMode_ScrollBar_ICON =
      kit::Rect(e, "ChapterMode_ScrollBar_ICON", chapterMode, {W * 0.5f - 16, top - 20, 0}, 6, g.viewHeight - 40, kMuted, 3, 1);
  ui->ChapterMode_ScrollBar_ICON->SetPivot(ui::Pivot::Top);
  ui->ChapterMode_ScrollBar_ICON->gameObject().AddComponent<ui::BoxCollider>();
  GameObject* chapterParent = kit::Object(e, "Contents_ScrollView_Parent_ChapterMode", chapterMode);
  ui->Contents_ScrollView_Parent_ChapterMode = chapterParent;
  GameObject* chapterPanelObj = kit::Object(e, "ChapterScrollView", chapterParent);
  kit::AddClipPanel(chapterPanelObj, 2, 1100, g.viewHeight - 24);
  auto* chapterScroll = chapterPanelObj->AddComponent<ui::ScrollView>();
  chapterScroll->movement = ui::ScrollView::Movement::Vertical;
  chapterScroll->contentPivot = ui::Pivot::Top;
  ui->chpaterContentScrollView = chapterScroll;
  // The height of 100 is only a start, as the label grows with its text; the top pivot makes it
  // grow downwards. In portrait its top is at 510 - 24 = 486, which is 12 below the clip edge at
  // 996 / 2 = 498.
  ui::Label* chapterText = kit::Text(e, "chapterContentLabel", chapterPanelObj, {0, g.viewHeight * 0.5f - 24, 0},
                                     g.textWidth, 100, 45, kInk, {}, ui::Label::Overflow::ResizeHeight, 3);
  chapterText->SetPivot(ui::Pivot::Top);
  chapterText->SetAlignment(ui::Label::Alignment::Left);
  chapterText->SetLineSpacing(12);
  chapterText->gameObject().AddComponent<ui::BoxCollider>();
  chapterText->gameObject().AddComponent<ui::DragScrollView>();
  chapterText->gameObject().AddComponent<Text_OnClick>()->textUI = textUI;
  ui->chapterContentLabel = chapterText;
  // Keeps the 52 wide scroll buttons off the text: in portrait they begin at 322 - 26 = 296,
  // exactly where the 592 wide text ends.
  const float edgeX = W * 0.5f - 38;
  kit::MakeButton(e, "btScrollPre", chapterMode, {edgeX, g.viewHeight * 0.5f - 60, 0}, 52, 72, "▲", 30,
                  [ui] { ui->OnClick_MoveChapterModeScroll_Pre(); });
  kit::MakeButton(e, "btScrollNext", chapterMode, {edgeX, -g.viewHeight * 0.5f + 150, 0}, 52, 72, "▼", 30,
                  [ui] { ui->OnClick_MoveChapterModeScroll_Next(); });
  auto nextChapter = kit::MakeButton(e, "ChapterMode_btNextChpater", chapterMode, {0, -g.viewHeight * 0.5f + 150, 0},
                                     300, 72, "›", 40, [ui] { ui->Click_NextJumpChapter(); });
  auto preChapter = kit::MakeButton(e, "ChapterMode_btPreChpater", chapterMode, {0, g.viewHeight * 0.5f - 60, 0}, 300,
                                    72, "‹", 40, [ui] { ui->Click_PrevJumpChapter(); });
  // Both chapter buttons start hidden, and MainUI gets the objects so that it can switch them.
  nextChapter.object->SetActive(false);
  preChapter.object->SetActive(false);
  ui->ChapterMode_btNextChpater = nextChapter.object;
  ui->ChapterMode_btPreChpater = preChapter.object;
  // The verse pager stays active, so a new set starts in verse mode.
  chapterMode->SetActive(false);

  // Navigation bar above the banner strip: font size, book, chapter and verse steps.
  GameObject* nav = kit::Object(e, "NavigationBar", set, {0, g.navY, 0});
  kit::Rect(e, "NavBand", nav, {}, g.width, 96, kBand);
  struct NavButton {
    const char* name;
    const char* caption;
    std::function<void()> click;
    // Address of the MainUI field that receives the button's sprite; null for the font size
    // buttons, whose sprites are not kept.
    engine::Ref<ui::Sprite>* sprite;
  };
  const NavButton buttons[] = {
      {"btFontDown", "A−", [ui] { ui->Click_FontSizeDown(); }, nullptr},
      {"SprPreBook", "«", [ui] { ui->Click_PrevBook(); }, &ui->SprPreBook},
      {"SprPreJumpChapter", "‹", [ui] { ui->Click_PrevJumpChapter(); }, &ui->SprPreJumpChapter},
      {"SprPrePage", "◀", [ui] { ui->Click_PrevPage(); }, &ui->SprPrePage},
      {"SprNextPage", "▶", [ui] { ui->Click_NextPage(); }, &ui->SprNextPage},
      {"SprNextJumpChapter", "›", [ui] { ui->Click_NextJumpChapter(); }, &ui->SprNextJumpChapter},
      {"SprNextBook", "»", [ui] { ui->Click_NextBook(); }, &ui->SprNextBook},
      {"btFontUp", "A+", [ui] { ui->Click_FontSizeUp(); }, nullptr},
  };
  const int count = static_cast<int>(std::size(buttons));
  const float step = portrait ? 86.f : 120.f;
  for (int i = 0; i < count; ++i) {
    const NavButton& b = buttons[i];
    // Centres the row on the bar: with 8 buttons the offsets run from -3.5 to 3.5 steps, so -301
    // to 301 in portrait. The step of 86 leaves gaps of 10 between buttons 76 wide.
    const float x = (static_cast<float>(i) - (count - 1) * 0.5f) * step;
    auto parts = kit::MakeButton(e, b.name, nav, {x, 0, 0}, portrait ? 76 : 100, 76, b.caption, 36, b.click);
    if (b.sprite) *b.sprite = parts.sprite;
    // Compares the text, not the pointers, so renaming the table entry leaves btNextBook unset.
    if (std::string_view(b.name) == "SprNextBook") ui->btNextBook = parts.button;
  }
  if (portrait) ui->banerResize.push_back(nav);

  // Sub-screens of this set; they open over the reader and close again.
  const int subDepth = 10;
  // Each slot points into `out`, so the loop below fills the result directly.
  const struct {
    engine::GameObject** slot;
    const char* name;
    std::string title;
  } subScreens[] = {
      {&out.select, "select", DBBibleManagerStrings::GetTitle_OfSelectBookUI()},
      {&out.chapter, "chapter", DBBibleManagerStrings::GetTitle_OfSelectChapterUI()},
      {&out.verse, "verse", DBBibleManagerStrings::GetTitle_OfSelectVerseUI()},
      {&out.menus, "menus", DBBibleManagerStrings::GetTitle_OfMenuUI()},
  };
  const std::string prefix = portrait ? "MainUI_VER_" : "MainUI_HOR_";
  for (const auto& sub : subScreens) {
    // Gives names such as MainUI_VER_select; the string lasts for one pass of the loop only.
    const std::string name = prefix + sub.name;
    *sub.slot = BuildPlaceholderScreen(e, set, name.c_str(), sub.title, subDepth);
  }
  // The callback is kept by the search and bookmark screens, so it holds its own Ref and tests it
  // on each call; without a panel, opening a verse does nothing.
  engine::Ref<TextUI> panel(textUI);
  const OpenVerse openVerse = [panel](const std::string& key) {
    if (panel) panel->OpenVerse(key);
  };
  out.search = BuildSearchScreen(e, set, (prefix + "search").c_str(), portrait, ui, subDepth, openVerse);
  // The panel opens the bookmark list over the search: it draws above it.
  out.bookmark = BuildBookMarkScreen(e, set, (prefix + "bookmark").c_str(), portrait, ui, subDepth + 2, openVerse);
  ui->selectBookUI = out.select;
  ui->selectChapterUI = out.chapter;
  ui->selectVerseUI = out.verse;
  ui->menuUI = out.menus;
  ui->searchUI = out.search;
  ui->bookMarkUI = out.bookmark;
  out.setting = BuildSettingScreen(e, set, (prefix + "setting").c_str(), portrait, ui, subDepth);
  ui->settingUI = out.setting;
  return out;
}

}  // namespace lectio
