#pragma once
// The card both paged text screens of a reader set are built on (the keyword search and the
// bookmark list): title and close, (search) the keyword field and its button, the scrolling page
// label, and the page buttons around the page label.
#include <functional>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/label.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/text_field.hpp"
#include "screens/kit/ui_kit.hpp"

namespace lectio {

class MainUI;

// Opens the verse action panel for a verse key tapped in a page.
using OpenVerse = std::function<void(const std::string& key)>;

struct PageParts {
  engine::GameObject* screen;
  ui::Label *title, *contents, *pageState;
  ui::ScrollView* scroll;
  ui::TextField* keyword = nullptr;
  ui::Label* count = nullptr;  // search: how many verses were found
  kit::ButtonParts close{}, search{}, prev{}, next{};
  kit::ButtonParts scope{}, matchCase{};       // search: where to look, exact characters
  kit::ButtonParts wholeWords{}, anyPart{};    // search: whole words only, or inside words too
  kit::ButtonParts searchText{};               // search: which of two texts
  kit::ButtonParts kind{}, colour{}, order{};  // marks: which kind, which colour, in what order
};

// The card of one paged screen:
//   column { row { title ×1, close }; [row { keyword ×1, search }]; [row { count ×1, scope, text }];
//            [row { ×1, match case, whole words, any part }]; [row { kind, colour, order }];
//            page ×1; row { ◀, page state ×1, ▶ } }
// with the keyword and its button inside the header row in landscape, and in portrait the count
// on a line of its own below the options, which share their rows.
PageParts BuildPageCard(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait, int depth,
                        bool withKeyword, const OpenVerse& openVerse, bool withFilters = false);

// The screen component on the card, with the parts both screens have and their buttons.
template <typename Screen>
Screen* Attach(const PageParts& p, MainUI* mainUI) {
  auto* ui = p.screen->AddComponent<Screen>();
  ui->mianUI = mainUI;
  ui->scrollView = p.scroll;
  ui->lbTitle = p.title;
  ui->lbClose = p.close.label;
  ui->lbContents = p.contents;
  ui->lbPageState = p.pageState;
  ui->btPrePage = p.prev;
  ui->btNextPage = p.next;
  p.close.button->onClick.push_back([ui] { ui->OnClick_Close(); });
  p.prev.button->onClick.push_back([ui] { ui->OnClick_PrePage(); });
  p.next.button->onClick.push_back([ui] { ui->OnClick_NextPage(); });
  return ui;
}

// Shows a page button as usable or dimmed (no page that way).
void SetPageButton(const kit::ButtonParts& button, bool usable);

// Opens verse `key` of a page label built by BuildPageCard as a click on its link does; false
// when the label has no way to open one.
bool OpenPageLink(ui::Label& contents, const std::string& key);

}  // namespace lectio
