#include "screens/kit/page_card.hpp"

#include "diagnostics/orv_debug.hpp"
#include "platform/ui/collider.hpp"
#include "platform/ui/drag_scroll_view.hpp"
#include "platform/ui/input_router.hpp"
#include "platform/ui/panel.hpp"
#include "platform/ui/scroll_view.hpp"
#include "screens/kit/ui_kit.hpp"
#include "store/db_bible_manager_strings.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using namespace kit::colors;

constexpr int kRowH = 76;

// A tap on a link of the page label opens the verse action panel for the link's verse key.
class PageLinkTap : public engine::Component, public ui::EventReceiver {
 public:
  OpenVerse open;

  void OnClick() override {
    auto* label = gameObject().GetComponent<ui::Label>();
    ui::UIInputRouter* router = ui::UIInputRouter::Current();
    if (!label || !router) return;
    const std::string key = label->GetUrlAtPosition(router->lastWorldPosition());
    OrvDebug::DebugLog(key);
    if (!key.empty() && open) open(key);
  }
};

}  // namespace

PageParts BuildPageCard(engine::Engine& e, GameObject* set, const char* name, bool portrait, int depth,
                        bool withKeyword, const OpenVerse& openVerse) {
  PageParts p{};
  ui::build::CardStyle style;
  style.scrim = kScrim;
  style.fill = kCard;
  style.placement = ui::build::CardPlacement::Full;
  style.margin = 20;
  style.padding = 24;
  style.spacing = 16;
  auto card = ui::build::ModalCard(e, name, set, depth, style);
  p.screen = card.screen;
  GameObject* column = &card.card->gameObject();

  ui::LayoutNode* header = kit::Row(e, "Header", column, 16);
  p.title = kit::Text(e, "lbTitle", &header->gameObject(), {}, 200, 64, 40, kInk);
  p.title->SetAlignment(ui::Label::Alignment::Left);
  ui::LayoutNode* titleNode = ui::build::Node(p.title)->Stretch(1);
  if (withKeyword) {
    // Portrait: the keyword on a row of its own; landscape: in the header, between title and close.
    GameObject* keywordRow = portrait ? &kit::Row(e, "KeywordRow", column, 16)->gameObject() : &header->gameObject();
    if (!portrait) titleNode->Stretch(0)->Cross(ui::LayoutAlign::Center);
    p.keyword = ui::build::MakeTextField(e, "lbKeywordForSearch", keywordRow, {}, 200, kRowH, 32, depth + 1, kPaper,
                                         kInk, kMuted);
    ui::build::Node(&p.keyword->gameObject())->Stretch(1);
    p.search = kit::MakeButton(e, "btSearch", keywordRow, {}, portrait ? 170 : 200, kRowH,
                               DBBibleManagerStrings::GetTitle_OfSearchUI(), 30, {});
  }
  p.close = kit::MakeButton(e, "btClose", &header->gameObject(), {}, 180, 64, "", 28, {}, kBand, kInk);

  if (withKeyword) {
    ui::LayoutNode* options = kit::Row(e, "Options", column, 16);
    auto countLine = [&](GameObject* parent) {
      p.count = kit::Text(e, "lbCount", parent, {}, 100, 44, 26, kMuted);
      p.count->SetAlignment(ui::Label::Alignment::Left);
      ui::build::Node(p.count)->Stretch(1);
    };
    if (!portrait) countLine(&options->gameObject());
    const int w = portrait ? 200 : 260;
    p.scope = kit::MakeButton(e, "btScope", &options->gameObject(), {}, w, 56,
                              DBBibleManagerStrings::GetScope_OfSearchUI(0), 24, {}, kBand, kInk);
    p.matchCase = kit::MakeButton(e, "btMatchCase", &options->gameObject(), {}, w, 56,
                                  DBBibleManagerStrings::GetMatchCase_OfSearchUI(), 24, {}, kBand, kInk);
    if (portrait) {
      // The options share their row; the count has a line of its own below it.
      p.scope.node->Stretch(1);
      p.matchCase.node->Stretch(1);
      countLine(&kit::Row(e, "CountRow", column, 0)->gameObject());
    }
  }

  // The page: a well that turns the wheel and drags anywhere into scrolling, and over it the
  // clipped, scrolling label. The scroll panel hangs below a placed holder, so the layout never
  // moves what the scroll view moves.
  ui::LayoutNode* page = kit::Stack(e, "Page", column)->Stretch(1);
  ui::Sprite* well = kit::Rect(e, "ContentsBG", &page->gameObject(), {}, 4, 4, kPaper, 16, 1);
  ui::build::Touchable(well);
  ui::build::Node(well);
  // The text keeps a margin inside the well: the clip is smaller than the well.
  constexpr float kInset = 12;
  ui::build::ScrollParts scroll = ui::build::MakeScroll(e, "ScrollHolder", "ScrollView", &page->gameObject(), depth + 1);
  scroll.node->Stretch(1)->Pad({16, kInset, 16, 0})->ClipInset({0, kInset, 0, kInset});
  GameObject* view = scroll.view;
  p.scroll = scroll.scroll;
  p.scroll->disableDragIfFits = true;
  well->gameObject().AddComponent<ui::DragScrollView>()->scrollView = p.scroll;
  p.contents = kit::Text(e, "lbContents", view, {}, 100, 100, portrait ? 32 : 30, kInk, {},
                         ui::Label::Overflow::ResizeHeight, 3);
  p.contents->SetPivot(ui::Pivot::Top);
  p.contents->SetAlignment(ui::Label::Alignment::Left);
  p.contents->SetLineSpacing(10);
  ui::build::Touchable(p.contents);
  p.contents->gameObject().AddComponent<ui::DragScrollView>()->scrollView = p.scroll;
  p.contents->gameObject().AddComponent<PageLinkTap>()->open = openVerse;
  engine::Ref<ui::ScrollView> scrollRef(p.scroll);
  scroll.node->OnResized([scrollRef](engine::Vec2) {
    if (scrollRef) scrollRef->ResetPosition();
  });

  ui::LayoutNode* footer = kit::Row(e, "Footer", column, 16);
  p.prev = kit::MakeButton(e, "btPrePage", &footer->gameObject(), {}, 150, kRowH, "◀", 34, {});
  p.pageState = kit::Text(e, "lbPageState", &footer->gameObject(), {}, 100, kRowH, 32, kMuted);
  ui::build::Node(p.pageState)->Stretch(1);
  p.next = kit::MakeButton(e, "btNextPage", &footer->gameObject(), {}, 150, kRowH, "▶", 34, {});
  return p;
}

void SetPageButton(const kit::ButtonParts& button, bool usable) {
  if (!button.button || !button.object) return;
  // The whole button fades (alpha passes down to its caption): no page that way.
  if (button.sprite) button.sprite->SetAlpha(usable ? 1.f : 0.35f);
  button.button->SetIsEnabled(usable);
}

}  // namespace lectio
