/*
 * Builds the search and bookmark screens of one reader set, hidden, from one shared card layout.
 * The card is laid out from the top down with a running y, the footer is fixed at the bottom, and
 * the scrolling page takes what is left between them. The two builders then put the screen's
 * component on the root, hand it the card's parts and route the buttons to its methods. A tap on a
 * link in the page goes another way, through the callback given by the caller.
 */
#include "shell/main/page_screens.hpp"

#include "diagnostics/orv_debug.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/scroll_view.hpp"
#include "screens/bookmark/book_mark_ui.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/search/search_ui.hpp"
#include "shell/main/ui_kit.hpp"
#include "store/db_bible_manager_strings.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::Vec3;
using namespace kit::colors;

// A tap on a link of the page label opens the verse action panel for the link's verse key.
class PageLinkTap : public engine::Component, public ui::EventReceiver {
 public:
  OpenVerse open;

  // An empty key opens nothing, and neither does an unset callback.
  void OnClick() override {
    auto* label = gameObject().GetComponent<ui::Label>();
    ui::UIInputRouter* router = ui::UIInputRouter::Current();
    if (!label || !router) return;
    const std::string key = label->GetUrlAtPosition(router->lastWorldPosition());
    OrvDebug::DebugLog(key);
    if (!key.empty() && open) open(key);
  }
};

// Without the keyword row, `keyword` and `search` stay empty, so the bookmark builder must not use
// them.
struct PageParts {
  GameObject* screen;
  ui::Label *title, *contents, *pageState;
  ui::ScrollView* scroll;
  ui::TextField* keyword = nullptr;
  kit::ButtonParts close{}, search{}, prev{}, next{};
};

// The card of one paged screen; `withKeyword` adds the keyword row.
PageParts BuildPageCard(engine::Engine& e, GameObject* set, const char* name, bool portrait, int depth,
                        bool withKeyword, const OpenVerse& openVerse) {
  PageParts p{};
  const float W = portrait ? 720.f : 1280.f, H = portrait ? 1280.f : 720.f;
  // Above the banner strip at the bottom, a margin from the other edges.
  const float margin = 20, bottom = 110, top = H - margin;
  // In portrait this gives a card of 680 by 1150 centred 685 above the bottom of the screen. Its
  // content is 632 wide, from x = -316 to 316.
  const float cardW = W - 2 * margin, cardH = top - bottom;
  const Vec3 centre{0, (top + bottom) * 0.5f, 0};
  const float pad = 24, gap = 16, rowH = 76;
  const float left = -cardW * 0.5f + pad, right = cardW * 0.5f - pad, inner = right - left;

  GameObject* screen = kit::Object(e, name, set);
  p.screen = screen;
  kit::AddPanel(screen, depth);
  kit::Scrim(e, screen, {0, H * 0.5f, 0}, 2600, 2600);
  GameObject* card = kit::Object(e, "Card", screen, centre);
  kit::Rect(e, "CardBG", card, {}, static_cast<int>(cardW), static_cast<int>(cardH), kCard, 28, 1);

  float y = cardH * 0.5f - pad;  // top of the next row
  const float closeW = 180;
  // The position is the label's centre, half its width from the left edge. In portrait the title
  // is 436 wide and ends at x = 120; the close button starts at 136, one gap further.
  p.title = kit::Text(e, "lbTitle", card, {left + (inner - closeW - gap) * 0.5f, y - rowH * 0.5f, 0},
                      static_cast<int>(inner - closeW - gap), 64, 40, kInk);
  p.title->SetAlignment(ui::Label::Alignment::Left);
  p.close = kit::MakeButton(e, "btClose", card, {right - closeW * 0.5f, y - rowH * 0.5f, 0},
                            static_cast<int>(closeW), 64, "", 28, {}, kBand, kInk);
  y -= rowH + gap;

  // The field takes what the button and the gap leave, 446 of 632 in portrait. Moving y down at
  // the end of this block is what shortens the page view below.
  if (withKeyword) {
    const float buttonW = portrait ? 170 : 220;
    const float fieldW = inner - buttonW - gap;
    p.keyword = ui::build::MakeTextField(e, "lbKeywordForSearch", card, {left + fieldW * 0.5f, y - rowH * 0.5f, 0},
                                         static_cast<int>(fieldW), static_cast<int>(rowH), 32, depth + 1, kPaper,
                                         kInk, kMuted);
    p.search = kit::MakeButton(e, "btSearch", card, {right - buttonW * 0.5f, y - rowH * 0.5f, 0},
                               static_cast<int>(buttonW), static_cast<int>(rowH),
                               DBBibleManagerStrings::GetTitle_OfSearchUI(), 30, {});
    y -= rowH + gap;
  }

  // Page buttons and page label along the bottom of the card.
  const float footY = -cardH * 0.5f + pad + rowH * 0.5f;
  const float pageW = 150;
  p.prev = kit::MakeButton(e, "btPrePage", card, {left + pageW * 0.5f, footY, 0}, static_cast<int>(pageW),
                           static_cast<int>(rowH), "◀", 34, {});
  p.next = kit::MakeButton(e, "btNextPage", card, {right - pageW * 0.5f, footY, 0}, static_cast<int>(pageW),
                           static_cast<int>(rowH), "▶", 34, {});
  // The label fits between the two buttons with a gap on both sides: 632 - 300 - 32 = 300 in
  // portrait.
  p.pageState = kit::Text(e, "lbPageState", card, {0, footY, 0}, static_cast<int>(inner - 2 * pageW - 2 * gap),
                          static_cast<int>(rowH), 32, kMuted);

  // The page itself: a scrolling label between the rows above and the page buttons.
  const float viewTop = y, viewBottom = footY + rowH * 0.5f + gap;
  // In portrait the page gets 367 + 459 = 826 with the keyword row and 918 without it.
  const float viewH = viewTop - viewBottom;
  const Vec3 viewCentre{0, (viewTop + viewBottom) * 0.5f, 0};
  // Behind the page: turns the wheel and drags anywhere in the view into scrolling.
  ui::Sprite* well = kit::Rect(e, "ContentsBG", card, viewCentre, static_cast<int>(inner), static_cast<int>(viewH),
                               kPaper, 16, 1);
  ui::build::Touchable(well);
  GameObject* view = kit::Object(e, "ScrollView", card, viewCentre);
  // One depth above the card's panel, so the page shows over its background. The clip is 8 lower
  // than the background, 4 at either end.
  kit::AddClipPanel(view, depth + 1, static_cast<int>(inner), static_cast<int>(viewH) - 8);
  p.scroll = view->AddComponent<ui::ScrollView>();
  p.scroll->movement = ui::ScrollView::Movement::Vertical;
  p.scroll->contentPivot = ui::Pivot::Top;
  p.scroll->disableDragIfFits = true;
  well->gameObject().AddComponent<ui::DragScrollView>()->scrollView = p.scroll;
  // The height of 100 is a start value, since the label resizes to its text. With the top pivot it
  // grows downward from 16 below the view's top edge.
  p.contents = kit::Text(e, "lbContents", view, {0, viewH * 0.5f - 16, 0}, static_cast<int>(inner - 32), 100,
                         portrait ? 32 : 30, kInk, {}, ui::Label::Overflow::ResizeHeight, 3);
  p.contents->SetPivot(ui::Pivot::Top);
  p.contents->SetAlignment(ui::Label::Alignment::Left);
  p.contents->SetLineSpacing(10);
  ui::build::Touchable(p.contents);
  // The label lies over the background and takes the touches on the text, so it needs a drag
  // handler of its own.
  p.contents->gameObject().AddComponent<ui::DragScrollView>()->scrollView = p.scroll;
  p.contents->gameObject().AddComponent<PageLinkTap>()->open = openVerse;

  screen->SetActive(false);
  return p;
}

}  // namespace

GameObject* BuildSearchScreen(engine::Engine& e, GameObject* set, const char* name, bool portrait, MainUI* mainUI,
                              int depth, OpenVerse openVerse) {
  PageParts p = BuildPageCard(e, set, name, portrait, depth, true, openVerse);
  auto* ui = p.screen->AddComponent<SearchUI>();
  ui->mianUI = mainUI;
  ui->scrollView = p.scroll;
  ui->lbTitle = p.title;
  ui->lbClose = p.close.label;
  ui->lbContents = p.contents;
  ui->lbKeywordForSearch = p.keyword;
  ui->lbPageState = p.pageState;
  // The scene's keyword text: the prompt, so the first opening finds nothing.
  p.keyword->ShowPrompt(DBBibleManagerStrings::GetTitle_OfSearchKeyUI());
  // Submitting the field and pressing the search button do the same. The handlers keep a raw
  // pointer to the component, which sits on the root of the screen that holds these controls.
  p.keyword->onSubmit = [ui] { ui->OnClick_Search(); };
  p.search.button->onClick.push_back([ui] { ui->OnClick_Search(); });
  p.close.button->onClick.push_back([ui] { ui->OnClick_Close(); });
  p.prev.button->onClick.push_back([ui] { ui->OnClick_PrePage(); });
  p.next.button->onClick.push_back([ui] { ui->OnClick_NextPage(); });
  return p.screen;
}

GameObject* BuildBookMarkScreen(engine::Engine& e, GameObject* set, const char* name, bool portrait, MainUI* mainUI,
                                int depth, OpenVerse openVerse) {
  // Leaving out the keyword row makes the page 92 taller, one row and its gap.
  PageParts p = BuildPageCard(e, set, name, portrait, depth, false, openVerse);
  auto* ui = p.screen->AddComponent<BookMarkUI>();
  ui->mianUI = mainUI;
  ui->scrollView = p.scroll;
  ui->lbTitle = p.title;
  ui->lbClose = p.close.label;
  ui->lbContents = p.contents;
  ui->lbPageState = p.pageState;
  p.close.button->onClick.push_back([ui] { ui->OnClick_Close(); });
  p.prev.button->onClick.push_back([ui] { ui->OnClick_PrePage(); });
  p.next.button->onClick.push_back([ui] { ui->OnClick_NextPage(); });
  return p.screen;
}

}  // namespace lectio
