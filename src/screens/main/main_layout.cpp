#include "screens/main/main_layout.hpp"

#include <algorithm>
#include <memory>

#include "platform/ui/center_on_child.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/modal.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table.hpp"
#include "platform/ui/toast.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/chapter_view.hpp"
#include "screens/main/desktop_keys.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/main/main_ui_scroll_item.hpp"
#include "screens/main/parallel_chapter.hpp"
#include "screens/main/reader_captions.hpp"
#include "screens/main/reader_navigation.hpp"
#include "screens/main/selection_shade.hpp"
#include "screens/main/verse_drag_select.hpp"
#include "screens/main/verse_pager.hpp"
#include "screens/text_ui/text_on_click.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::Vec3;
using kit::colors::kBand;
using kit::colors::kCard;
using kit::colors::kInk;
using kit::colors::kMuted;
using kit::colors::kPaper;

// The looks of the reader's parts, from the theme; the two orientations differ in the header's
// height and the book button's width.
struct ReaderLook {
  ui::BoxStyle band = kit::theme.Box(kBand);
  ui::BoxStyle surface = kit::theme.Box(kCard, kit::radius.surface, 0);
  ui::ButtonStyle book = kit::theme.CardButton().Sized(300, kit::height.bar, kit::type.button);
  ui::ButtonStyle chapter = kit::theme.CardButton().Sized(160, kit::height.bar, kit::type.label);
  ui::ButtonStyle tool = kit::theme.Button().Sized(170, kit::height.bar, kit::type.caption);
  ui::ButtonStyle menu = kit::theme.Button().Sized(76, kit::height.bar, kit::type.glyph);
  ui::ButtonStyle step = kit::theme.Button().Sized(64, kit::height.touch, kit::type.button);
  ui::ButtonStyle scrollStep = kit::theme.Button().Sized(60, kit::height.step, kit::type.label);
  ui::ButtonStyle chapterStep = kit::theme.Button().Sized(60, kit::height.step, kit::type.heading);
  ui::CaptionStyle position = kit::theme.Muted(kit::type.small);
  ui::CaptionStyle chapterText = kit::theme.Ink(kit::type.chapter).Left().Wrapping(kit::type.chapterLines).Depth(3);
  ui::BoxStyle track = kit::theme.Box(kBand, kit::radius.bar, 1);
  ui::BoxStyle thumb = kit::theme.Box(kMuted, kit::radius.bar, 2);

  static ReaderLook For(bool portrait) {
    ReaderLook l;
    if (portrait) {
      for (ui::ButtonStyle* b : {&l.book, &l.chapter, &l.menu}) b->height = kit::height.touch;
      l.book.width = 260;
    }
    return l;
  }
  // Search and settings in portrait: a row of their own above the navigation bar.
  ui::ButtonStyle toolRow() const { return tool.Sized(200, kit::height.bar, tool.fontSize); }
};

// Size of the pager's rows, shared by the row template and the layout: rows made later (a
// jump rebuilds the pool) get the card's current size.
struct RowSize {
  engine::Vec2 size{696, 800};
};

// The verse's text and the second text's under it; both hand drags to the pager.
constexpr ui::CaptionStyle kVerseText =
    kit::theme.Ink(kit::type.reading).Left().LineSpacing(kit::type.verseLines).Depth(3);
constexpr ui::CaptionStyle kSecondText =
    kit::theme.Muted(kit::type.heading).Left().LineSpacing(kit::type.partnerLines).Depth(3);
constexpr float kTextInset = kit::space.spacious;

// The verse pager's row: the list's row component, the screen's row component and the verse
// labels that forward drags to the pager, laid out by the row as
//   column(centred, padded) { verse text; [second text] }
// each text as tall as its lines, shrinking in proportion when together they do not fit.
engine::Template VerseRow(const std::shared_ptr<const RowSize>& size) {
  return [size](engine::Engine& e, GameObject* parent) {
    GameObject* row = kit::Object(e, "VerseRow", parent);
    row->AddComponent<ui::Widget>();
    ui::LayoutNode* lines = kit::Node(row, ui::LayoutKind::Column)->Pad({kTextInset, 0, kTextInset, 0});
    lines->Justify(ui::LayoutAlign::Center);
    row->AddComponent<ui::BoxCollider>();
    row->AddComponent<ui::DragScrollView>();
    row->AddComponent<UIInfiniteScrollItem>();
    auto text = [&](const char* name, const ui::CaptionStyle& style) {
      ui::Label* label = kit::MakeText(e, name, row, style);
      label->gameObject().AddComponent<ui::BoxCollider>();
      label->gameObject().AddComponent<ui::DragScrollView>();
      label->gameObject().AddComponent<Text_OnClick>()->infiScrollItem = row->GetComponent<UIInfiniteScrollItem>();
      label->gameObject().AddComponent<SelectionShade>();
      kit::Node(label)->MeasureWrapped();
      return label;
    };
    ui::Label* verse = text("lbText", kVerseText);
    row->AddComponent<MainUIPagerWheel>();
    verse->gameObject().AddComponent<MainUIPagerWheel>();
    auto* item = row->AddComponent<MainUIScrollItem>();
    item->lbText = verse;
    // The second text, shown by the row only while one is loaded.
    ui::Label* second = text("lbSecond", kSecondText);
    second->gameObject().AddComponent<MainUIPagerWheel>();
    second->gameObject().SetActive(false);
    item->lbSecond = second;
    item->FitTo(size->size);
    return row;
  };
}

// The pager's rows follow the card (its clip is the scroll container's): the list's row size and
// every pooled row.
void ResizePager(MainUI* ui, RowSize* rows, engine::Vec2 size) {
  rows->size = size;
  UIInfiniteScrollView* list = ui->scrollView.get();
  if (!list) return;
  list->itemWidth = size.x;
  list->itemHeight = size.y;
  list->resetItemOffset();
  for (int i = 0;; ++i) {
    GameObject* row = list->GetItemFromPool(i);
    if (!row) break;
    if (auto* item = row->GetComponent<MainUIScrollItem>()) item->FitTo(size);
    row->GetComponent<ui::Widget>()->ResizeCollider();
  }
  // Rebuild the pool around the captioned verse, centred in the new size: the rows' offsets of
  // the old size name another row in the new one.
  if (ui->started()) ui->JumpToIndex2(ui->CaptionedRow());
}

}  // namespace

// One builder for both orientations; they differ in where search and settings sit (the header
// in landscape, a row above the navigation bar, under the thumb, in portrait):
//   column { header(row { book x2, chapter, verse, [search, settings], menu });
//            body(column { card(expand) { pager | chapter view }; position line });
//            navigation(column { [row { search, settings }]; row(equal) { A-, «, ‹, ◀, ▶, ›, », A+ } }) }
// anchored to the window above the banner strip.
MainScreen BuildMainScreen(engine::Engine& e, GameObject* root, bool portrait, TextUI* textUI) {
  MainScreen out;
  GameObject* set = kit::Object(e, portrait ? "MainUI_VER" : "MainUI_HOR", root);
  out.set = set;
  kit::AddPanel(set, 1);
  auto* ui = set->AddComponent<MainUI>();
  out.mainUI = ui;
  // Keys come after the reader's own frame step, the chapter view's scroll bar after the keys.
  set->AddComponent<DesktopKeys>();
  auto* chapterView = set->AddComponent<ChapterView>();
  ui->chapterView = chapterView;
  auto* pager = set->AddComponent<VersePager>();
  ui->pager = pager;
  auto* captions = set->AddComponent<ReaderCaptions>();
  ui->captions = captions;
  ui->navigation = set->AddComponent<ReaderNavigation>();
  ui->navigation->reader = ui;
  ui->isVerticalMode = portrait;
  ui->textUI = textUI;

  // The page colour is the window's clear colour (kit::colors::kPaper); a full-screen sprite
  // here would only paint every pixel twice.
  ui::LayoutNode* screen = kit::Column(e, "Screen", set);
  out.layout = kit::Anchor(screen);
  GameObject* screenObj = &screen->gameObject();
  const ReaderLook look = ReaderLook::For(portrait);

  // Header: book, chapter and verse pickers, (landscape) search and settings, then the menu.
  ui::LayoutNode* header = kit::Node(kit::MakeBox(e, "Header", screenObj, look.band), ui::LayoutKind::Row)
                               ->Pad(ui::Insets::Symmetric(kit::space.gap, kit::space.gap))
                               ->Spacing(kit::space.snug);
  GameObject* headerObj = &header->gameObject();
  auto bookBt = kit::MakeButton(e, "btBook", headerObj, "", look.book, [ui] { ui->OnClick_OpenSelectBookUI(); });
  auto chapterBt =
      kit::MakeButton(e, "btChapter", headerObj, "", look.chapter, [ui] { ui->OnClick_OpenSelectChapterUI(); });
  auto verseBt = kit::MakeButton(e, "btVerse", headerObj, "", look.chapter, [ui] { ui->OnClick_OpenSelectVerseUI(); });
  bookBt.node->Stretch(2);
  chapterBt.node->Stretch(1);
  verseBt.node->Stretch(1);
  ui->lbBook = captions->book = bookBt.label;
  ui->lbChapter = captions->chapter = chapterBt.label;
  ui->lbVerse = captions->verse = verseBt.label;
  ui->lbBook->SetText(" ");
  // Search and settings: in the header in landscape, above the navigation bar in portrait.
  auto searchAndSettings = [&](GameObject* parent, const ui::ButtonStyle& style) {
    kit::MakeButton(e, "btSearch", parent, DBBibleManagerStrings::GetTitle_OfSearchUI(), style, [ui] {
      ui->OnClick_OpenSearchUI();
    }).node->Stretch(1);
    kit::MakeButton(e, "btSetting", parent, DBBibleManagerStrings::GetTitle_OfSettingUI(), style, [ui] {
      ui->OnClick_OpenSetting();
    }).node->Stretch(1);
  };
  if (!portrait) searchAndSettings(headerObj, look.tool);
  kit::MakeButton(e, "btMenu", headerObj, "≡", look.menu, [ui] { ui->OnClick_OpenMenuUI(); });

  // Body: the reading card and the position line under it.
  ui::LayoutNode* body = kit::Column(e, "Body", screenObj, kit::space.close)
                             ->Pad({kit::space.gap, kit::space.snug, kit::space.gap, kit::space.tight})
                             ->Stretch(1);
  GameObject* bodyObj = &body->gameObject();
  ui::Sprite* surface = kit::MakeBox(e, "ChapterMode_ContentBG", bodyObj, look.surface);
  surface->SetPivot(ui::Pivot::Top);
  ui->ChapterMode_ContentBG = surface;
  ui::LayoutNode* card = kit::Node(surface, ui::LayoutKind::Stack)->Stretch(1)->Min(0, 200);
  GameObject* cardObj = &card->gameObject();
  ui->lbCurPagePerAllPages = captions->position = kit::MakeText(e, "lbCurPagePerAllPages", bodyObj, look.position);
  kit::Node(ui->lbCurPagePerAllPages.get())->FixedHeight(static_cast<float>(kit::height.status));

  // Verse pager: exactly one row shows; rows are as large as the card.
  GameObject* verseMode = kit::Object(e, "VerseMode", cardObj);
  ui->VerseMode = verseMode;
  GameObject* listParent = kit::Object(e, "Contents_ScrollView_Parent", verseMode);
  ui->Contents_ScrollView_Parent = listParent;
  // The clip follows the card, half a unit beyond it above and below, so no hairline of the row
  // shows; the list places its rows.
  ui::LayoutNode* pagerArea = kit::Node(listParent, ui::LayoutKind::Scroll)->ClipInset({0, -0.5f, 0, -0.5f});
  GameObject* listObj = kit::Object(e, "ScrollView", listParent);
  auto rowSize = std::make_shared<RowSize>();
  kit::AddClipPanel(listObj, 2, static_cast<int>(rowSize->size.x), static_cast<int>(rowSize->size.y) + 1);
  auto* scroll = listObj->AddComponent<ui::ScrollView>();
  scroll->movement = ui::ScrollView::Movement::Vertical;
  scroll->scrollWheelFactor = 0;  // the wheel steps verses (MainUIPagerWheel)
  ui->ScrollView = pager->panel = scroll;
  // Rows span the whole clip width, so aligning the content's top-left with the view's keeps
  // them centred.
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
  list->itemWidth = rowSize->size.x;
  list->itemHeight = rowSize->size.y;
  list->itemPrefab = VerseRow(rowSize);
  ui->scrollView = pager->list = list;
  kit::Node(verseMode, ui::LayoutKind::Stack);
  pagerArea->OnResized([ui, rowSize](engine::Vec2 size) { ResizePager(ui, rowSize.get(), size); });

  // Chapter view: the chapter text in its own drag-scrolled panel, the scroll bar, and a column
  // of scroll steps with the chapter buttons that show at either end.
  ui::LayoutNode* chapterMode = kit::Row(e, "ChapterMode", cardObj, kit::space.close)
                                    ->Pad({kit::space.gap, kit::space.gap, kit::space.snug, kit::space.gap});
  GameObject* chapterObj = &chapterMode->gameObject();
  ui->ChapterMode = chapterObj;
  // The text follows its area (the clip, its width and top); a new size shows the current verse.
  ui::build::ScrollParts chapterArea =
      ui::build::MakeScroll(e, "Contents_ScrollView_Parent_ChapterMode", "ChapterScrollView", chapterObj, 2);
  ui->Contents_ScrollView_Parent_ChapterMode = &chapterArea.node->gameObject();
  chapterArea.node->Stretch(1)->Pad({kit::space.gap, kit::space.gap, kit::space.gap, 0})->OnResized([ui](engine::Vec2) {
    ui->ChapterViewResized();
  });
  GameObject* chapterPanelObj = chapterArea.view;
  auto* chapterScroll = chapterArea.scroll;
  ui->chpaterContentScrollView = chapterView->scroll = chapterScroll;
  chapterScroll->onScrolled = [chapterView] { chapterView->UpdateScrollBar(); };
  ui::Label* chapterText = kit::MakeText(e, "chapterContentLabel", chapterPanelObj, look.chapterText);
  chapterText->SetPivot(ui::Pivot::Top);
  chapterText->gameObject().AddComponent<ui::BoxCollider>();
  chapterText->gameObject().AddComponent<ui::DragScrollView>();
  chapterText->gameObject().AddComponent<ChapterViewWheel>();
  chapterScroll->scrollWheelFactor = 0;  // the wheel scrolls by lines (ChapterViewWheel)
  chapterText->gameObject().AddComponent<Text_OnClick>()->textUI = textUI;
  chapterText->gameObject().AddComponent<SelectionShade>();
  chapterText->gameObject().AddComponent<VerseDragSelect>();
  ui->chapterContentLabel = chapterView->text = chapterText;
  // Two texts verse by verse, in place of the chapter text while a second text is loaded.
  GameObject* twoObj = kit::Object(e, "ParallelChapter", chapterPanelObj);
  auto* twoContent = twoObj->AddComponent<ui::Widget>();
  twoContent->SetPivot(ui::Pivot::Top);
  kit::Node(twoObj, ui::LayoutKind::Column);  // the verse pairs, laid out by ParallelChapter
  auto* two = twoObj->AddComponent<ParallelChapter>();
  two->content = twoContent;
  two->textUI = textUI;
  chapterView->parallel = two;
  twoObj->SetActive(false);
  ui::LayoutNode* bar = kit::Stack(e, "ScrollBar", chapterObj)->FixedWidth(6);
  ui->ChapterMode_ScrollBar_BG = chapterView->track =
      kit::MakeBox(e, "ChapterMode_ScrollBar_BG", &bar->gameObject(), look.track);
  kit::Node(ui->ChapterMode_ScrollBar_BG.get());
  // The thumb is placed on its track by MainUI as the text scrolls, not by the layout.
  ui->ChapterMode_ScrollBar_ICON = chapterView->thumb =
      kit::MakeBox(e, "ChapterMode_ScrollBar_ICON", &ui->ChapterMode_ScrollBar_BG->gameObject(), look.thumb);
  ui->ChapterMode_ScrollBar_ICON->gameObject().AddComponent<ui::BoxCollider>();
  ui->ChapterMode_ScrollBar_ICON->autoResizeBoxCollider = true;
  ui::LayoutNode* steps = kit::Column(e, "ScrollSteps", chapterObj, kit::space.close)->FixedWidth(60);
  GameObject* stepsObj = &steps->gameObject();
  kit::MakeButton(e, "btScrollPre", stepsObj, "▲", look.scrollStep, [ui] { ui->OnClick_MoveChapterModeScroll_Pre(); });
  auto preChapter = kit::MakeButton(e, "ChapterMode_btPreChpater", stepsObj, "‹", look.chapterStep,
                                    [ui] { ui->Click_PrevJumpChapter(); });
  kit::Spacer(e, stepsObj);
  auto nextChapter = kit::MakeButton(e, "ChapterMode_btNextChpater", stepsObj, "›", look.chapterStep,
                                     [ui] { ui->Click_NextJumpChapter(); });
  kit::MakeButton(e, "btScrollNext", stepsObj, "▼", look.scrollStep,
                  [ui] { ui->OnClick_MoveChapterModeScroll_Next(); });
  nextChapter.object->SetActive(false);
  preChapter.object->SetActive(false);
  ui->ChapterMode_btNextChpater = chapterView->nextChapter = nextChapter.object;
  ui->ChapterMode_btPreChpater = chapterView->prevChapter = preChapter.object;
  chapterObj->SetActive(false);

  // Navigation: (portrait) search and settings, then font size, book, chapter and verse steps.
  ui::LayoutNode* nav = kit::Node(kit::MakeBox(e, "NavBand", screenObj, look.band), ui::LayoutKind::Column)
                            ->Pad(ui::Insets::Symmetric(kit::space.gap, kit::space.snug))
                            ->Spacing(kit::space.snug);
  ui::Toast::KeepAbove(&nav->gameObject());  // messages leave the reader's buttons free to tap
  if (portrait)
    searchAndSettings(&kit::Row(e, "Tools", &nav->gameObject(), kit::space.snug)->gameObject(), look.toolRow());
  ui::LayoutNode* steps8 =
      kit::Row(e, "NavigationBar", &nav->gameObject(), kit::space.close)->Justify(ui::LayoutAlign::Center);
  struct NavButton {
    const char* name;
    const char* caption;
    std::function<void()> click;
    engine::Ref<ui::Sprite>* sprite;
    engine::Ref<ui::Sprite>* part;
  };
  const NavButton buttons[] = {
      {"btFontDown", "A−", [ui] { ui->Click_FontSizeDown(); }, nullptr, nullptr},
      {"SprPreBook", "«", [ui] { ui->Click_PrevBook(); }, &ui->SprPreBook, &captions->prevBook},
      {"SprPreJumpChapter", "‹", [ui] { ui->Click_PrevJumpChapter(); }, &ui->SprPreJumpChapter, &captions->prevChapter},
      {"SprPrePage", "◀", [ui] { ui->Click_PrevPage(); }, &ui->SprPrePage, &captions->prevPage},
      {"SprNextPage", "▶", [ui] { ui->Click_NextPage(); }, &ui->SprNextPage, &captions->nextPage},
      {"SprNextJumpChapter", "›", [ui] { ui->Click_NextJumpChapter(); }, &ui->SprNextJumpChapter,
       &captions->nextChapter},
      {"SprNextBook", "»", [ui] { ui->Click_NextBook(); }, &ui->SprNextBook, &captions->nextBook},
      {"btFontUp", "A+", [ui] { ui->Click_FontSizeUp(); }, nullptr, nullptr},
  };
  for (const NavButton& b : buttons) {
    auto parts = kit::MakeButton(e, b.name, &steps8->gameObject(), b.caption, look.step, b.click);
    parts.node->Stretch(1)->Max(portrait ? -1 : 120, -1);
    if (b.sprite) *b.sprite = *b.part = parts.sprite;
    if (std::string_view(b.name) == "SprNextBook") ui->btNextBook = captions->nextBookButton = parts.button;
  }

  return out;
}

}  // namespace lectio
