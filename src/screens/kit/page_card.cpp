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

constexpr int kRowH = kit::height.touch;

// The looks of the card's parts, from the theme.
struct PageStyle {
  ui::CaptionStyle title = kit::theme.Ink(kit::type.heading).Left();
  ui::FieldStyle keyword = kit::theme.Field();
  ui::ButtonStyle search = kit::theme.Button().Sized(200, kRowH, kit::type.label);
  ui::ButtonStyle close = kit::theme.QuietButton().Sized(180, kit::height.bar, kit::type.caption);
  ui::CaptionStyle count = kit::theme.Muted(kit::type.note).Left();
  ui::ButtonStyle option = kit::theme.QuietButton().Sized(260, kit::height.slim, kit::type.small);
  ui::BoxStyle well = kit::theme.Box(kPaper, kit::radius.well, 1);
  ui::CaptionStyle page = kit::theme.Ink(kit::type.label).Left().Wrapping(kit::type.verseLines).Depth(3);
  ui::ButtonStyle step = kit::theme.Button().Sized(150, kRowH, kit::type.body);
  ui::CaptionStyle pageState = kit::theme.Muted(kit::type.lead);

  static PageStyle For(bool portrait) {
    PageStyle s;
    if (portrait) {
      s.search.width = 170;
      s.option.width = 200;
      s.page.fontSize = kit::type.lead;
    }
    return s;
  }
};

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
                        bool withKeyword, const OpenVerse& openVerse, bool withFilters) {
  PageParts p{};
  const PageStyle look = PageStyle::For(portrait);
  ui::build::CardStyle style = ui::build::CardStyle::Of(kit::theme, ui::build::CardPlacement::Full);
  style.margin = kit::space.card;
  style.padding = kit::space.wide;
  style.spacing = kit::space.loose;
  auto card = ui::build::ModalCard(e, name, set, depth, style);
  p.screen = card.screen;
  GameObject* column = &card.card->gameObject();

  ui::LayoutNode* header = kit::Row(e, "Header", column, kit::space.loose);
  p.title = kit::MakeText(e, "lbTitle", &header->gameObject(), look.title);
  ui::LayoutNode* titleNode = ui::build::Node(p.title)->Stretch(1);
  if (withKeyword) {
    // Portrait: the keyword on a row of its own; landscape: in the header, between title and close.
    GameObject* keywordRow =
        portrait ? &kit::Row(e, "KeywordRow", column, kit::space.loose)->gameObject() : &header->gameObject();
    if (!portrait) titleNode->Stretch(0)->Cross(ui::LayoutAlign::Center);
    p.keyword = kit::MakeTextField(e, "lbKeywordForSearch", keywordRow, look.keyword, depth + 1);
    ui::build::Node(&p.keyword->gameObject())->Stretch(1);
    p.search =
        kit::MakeButton(e, "btSearch", keywordRow, DBBibleManagerStrings::GetTitle_OfSearchUI(), look.search, {});
  }
  p.close = kit::MakeButton(e, "btClose", &header->gameObject(), "", look.close, {});

  if (withKeyword) {
    ui::LayoutNode* options = kit::Row(e, "Options", column, kit::space.loose);
    auto countLine = [&](GameObject* parent) {
      p.count = kit::MakeText(e, "lbCount", parent, look.count);
      ui::build::Node(p.count)->Stretch(1);
    };
    if (!portrait) countLine(&options->gameObject());
    GameObject* row = &options->gameObject();
    p.scope = kit::MakeButton(e, "btScope", row, DBBibleManagerStrings::GetScope_OfSearchUI(0), look.option, {});
    // Which of two texts is searched; shown only while two are.
    p.searchText = kit::MakeButton(e, "btSearchText", row, "", look.option, {});
    p.searchText.object->SetActive(false);
    // How the typed words match, on a row of their own.
    ui::LayoutNode* wordRow = kit::Row(e, "WordOptions", column, kit::space.loose);
    GameObject* words = &wordRow->gameObject();
    if (!portrait) ui::build::Spacer(e, words)->Stretch(1);
    p.matchCase =
        kit::MakeButton(e, "btMatchCase", words, DBBibleManagerStrings::GetMatchCase_OfSearchUI(), look.option, {});
    p.wholeWords =
        kit::MakeButton(e, "btWholeWords", words, DBBibleManagerStrings::GetWholeWords_OfSearchUI(), look.option, {});
    p.anyPart = kit::MakeButton(e, "btAnyPart", words, DBBibleManagerStrings::GetAnyPart_OfSearchUI(), look.option, {});
    if (portrait) {
      // The options share their rows; the count has a line of its own below them.
      for (const kit::ButtonParts* b : {&p.scope, &p.searchText, &p.matchCase, &p.wholeWords, &p.anyPart})
        b->node->Stretch(1);
      countLine(&kit::Row(e, "CountRow", column, 0)->gameObject());
    }
  }

  if (withFilters) {
    ui::LayoutNode* filters = kit::Row(e, "Filters", column, kit::space.loose);
    GameObject* row = &filters->gameObject();
    ui::ButtonStyle filter = look.option;
    if (portrait) filter.width = 170;
    p.kind = kit::MakeButton(e, "btKind", row, "", filter, {});
    p.colour = kit::MakeButton(e, "btColour", row, "", filter, {});
    p.order = kit::MakeButton(e, "btOrder", row, "", filter, {});
    for (const kit::ButtonParts* b : {&p.kind, &p.colour, &p.order}) b->node->Stretch(1);
  }

  // The page: a well that turns the wheel and drags anywhere into scrolling, and over it the
  // clipped, scrolling label. The scroll panel hangs below a placed holder, so the layout never
  // moves what the scroll view moves.
  ui::LayoutNode* page = kit::Stack(e, "Page", column)->Stretch(1);
  ui::Sprite* well = kit::MakeBox(e, "ContentsBG", &page->gameObject(), look.well);
  ui::build::Touchable(well);
  ui::build::Node(well);
  // The text keeps a margin inside the well: the clip is smaller than the well.
  constexpr float kInset = kit::space.gap;
  ui::build::ScrollParts scroll =
      ui::build::MakeScroll(e, "ScrollHolder", "ScrollView", &page->gameObject(), depth + 1);
  scroll.node->Stretch(1)->Pad({kit::space.loose, kInset, kit::space.loose, 0})->ClipInset({0, kInset, 0, kInset});
  GameObject* view = scroll.view;
  p.scroll = scroll.scroll;
  p.scroll->disableDragIfFits = true;
  well->gameObject().AddComponent<ui::DragScrollView>()->scrollView = p.scroll;
  p.contents = kit::MakeText(e, "lbContents", view, look.page);
  p.contents->SetPivot(ui::Pivot::Top);
  ui::build::Touchable(p.contents);
  p.contents->gameObject().AddComponent<ui::DragScrollView>()->scrollView = p.scroll;
  p.contents->gameObject().AddComponent<PageLinkTap>()->open = openVerse;

  ui::LayoutNode* footer = kit::Row(e, "Footer", column, kit::space.loose);
  p.prev = kit::MakeButton(e, "btPrePage", &footer->gameObject(), "◀", look.step, {});
  p.pageState = kit::MakeText(e, "lbPageState", &footer->gameObject(), look.pageState);
  ui::build::Node(p.pageState)->Stretch(1);
  p.next = kit::MakeButton(e, "btNextPage", &footer->gameObject(), "▶", look.step, {});
  return p;
}

bool OpenPageLink(ui::Label& contents, const std::string& key) {
  auto* tap = contents.gameObject().GetComponent<PageLinkTap>();
  if (!tap || !tap->open || key.empty()) return false;
  tap->open(key);
  return true;
}

void SetPageButton(const kit::ButtonParts& button, bool usable) {
  if (!button.button || !button.object) return;
  // The whole button fades (alpha passes down to its caption): no page that way.
  if (button.sprite) button.sprite->SetAlpha(usable ? 1.f : 0.35f);
  button.button->SetIsEnabled(usable);
}

}  // namespace lectio
