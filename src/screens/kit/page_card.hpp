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
  kit::ButtonParts close{}, search{}, prev{}, next{};
};

// The card of one paged screen:
//   column { row { title ×1, close }; [row { keyword ×1, search }]; page ×1; row { ◀, page state ×1, ▶ } }
// with the keyword and its button inside the header row in landscape.
PageParts BuildPageCard(engine::Engine& e, engine::GameObject* set, const char* name, bool portrait, int depth,
                        bool withKeyword, const OpenVerse& openVerse);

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
  p.close.button->onClick.push_back([ui] { ui->OnClick_Close(); });
  p.prev.button->onClick.push_back([ui] { ui->OnClick_PrePage(); });
  p.next.button->onClick.push_back([ui] { ui->OnClick_NextPage(); });
  return ui;
}

}  // namespace lectio
